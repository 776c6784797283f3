// The walker's calibration started on a thread of its own, in a process
// that has not calibrated yet (a binary of its own for that reason): a
// calibration forced meanwhile is the answer, whichever ends first, and a
// drawing asked about it waits for the calibration running.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include "framework/win/CLineCalibration.h"
#include "framework/win/HandleOwners.h"

namespace {

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

// Until the threads started since `before` are gone (at most 30 s).
bool ThreadsBackTo(int before) {
    for (int i = 0; i < 3000; ++i) {
        if (ThreadsOfThisProcess() <= before) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

TEST(CalibrationThread, ForcedCalibrationStaysTheAnswerAndTheThreadEnds) {
    int before = ThreadsOfThisProcess();
    ASSERT_GT(before, 0);
    CLineCalibration::StartInBackground();
    // Ties rounded the wrong way: the walker fails, whether the calibration
    // of the thread ran before this one or comes after it.
    EXPECT_GT(CLineCalibration::Calibrate(LineRaster::Ties::toGreater), 0);
    EXPECT_FALSE(CLineCalibration::IsWalkerTrusted());
    ASSERT_TRUE(ThreadsBackTo(before)) << "the calibration's thread did not end";
    EXPECT_FALSE(CLineCalibration::IsWalkerTrusted());
    // Started again once the answer is known: nothing runs.
    CLineCalibration::StartInBackground();
    EXPECT_EQ(ThreadsOfThisProcess(), before);
    EXPECT_EQ(CLineCalibration::Calibrate(LineRaster::Ties::toSmaller), 0);
    EXPECT_TRUE(CLineCalibration::IsWalkerTrusted());
}
