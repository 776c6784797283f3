// The walker's calibration started on a thread of its own, in a process
// that has not calibrated yet (a binary of its own for that reason): a
// calibration forced meanwhile is the answer, whichever ends first, and a
// drawing asked about it waits for the calibration running.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <set>

#include "framework/win/CLineCalibration.h"
#include "framework/win/HandleOwners.h"

namespace {

std::set<DWORD> ThreadsOfThisProcess() {
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

// The threads running now that did not run in `before`.
std::set<DWORD> StartedSince(const std::set<DWORD>& before) {
    std::set<DWORD> started;
    for (DWORD id : ThreadsOfThisProcess())
        if (!before.count(id)) started.insert(id);
    return started;
}

// Waits for each thread to end (a thread already gone counts as ended);
// false if one still runs after 60 s.
bool AllEnded(const std::set<DWORD>& threads) {
    for (DWORD id : threads) {
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
        if (!thread) continue;
        DWORD waited = WaitForSingleObject(thread, 60000);
        CloseHandle(thread);
        if (waited != WAIT_OBJECT_0) return false;
    }
    return true;
}

}  // namespace

TEST(CalibrationThread, ForcedCalibrationStaysTheAnswerAndTheThreadEnds) {
    const std::set<DWORD> before = ThreadsOfThisProcess();
    ASSERT_FALSE(before.empty());
    CLineCalibration::StartInBackground();
    // The thread exists from its creation on, until it has ended.
    const std::set<DWORD> calibrating = StartedSince(before);
    // Ties rounded the wrong way: the walker fails, whether the calibration
    // of the thread ran before this one or comes after it.
    EXPECT_GT(CLineCalibration::Calibrate(LineWalker::Ties::toGreater), 0);
    EXPECT_FALSE(CLineCalibration::IsWalkerTrusted());
    ASSERT_TRUE(AllEnded(calibrating)) << "the calibration's thread did not end";
    EXPECT_FALSE(CLineCalibration::IsWalkerTrusted());
    // Started again once the answer is known: no thread is made.
    const std::set<DWORD> after = ThreadsOfThisProcess();
    CLineCalibration::StartInBackground();
    EXPECT_TRUE(StartedSince(after).empty());
    EXPECT_EQ(CLineCalibration::Calibrate(LineWalker::Ties::toSmaller), 0);
    EXPECT_TRUE(CLineCalibration::IsWalkerTrusted());
}
