// The test holds: off without KORVEX_TEST_HOLDS or without the place's file;
// with both, the place announces itself and waits until the file goes, or
// until its caller stops waiting.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "framework/win/CTestHold.h"

namespace {

class TestHold : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        m_folder = std::string(temp) + "korvex-holds-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
        SetEnvironmentVariableA("KORVEX_TEST_HOLDS", m_folder.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA("KORVEX_TEST_HOLDS", nullptr);
        DeleteFileA(Path("place").c_str());
        DeleteFileA(Path("place.reached").c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    std::string Path(const char* name) const { return m_folder + "\\" + name; }
    bool Exists(const char* name) const {
        return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    void Hold() {
        HANDLE file = CreateFileA(Path("place").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }

    std::string m_folder;
};

}  // namespace

TEST_F(TestHold, PassesWithoutItsFileOrWithoutTheVariable) {
    CTestHold::At("place");
    EXPECT_FALSE(Exists("place.reached"));

    Hold();
    SetEnvironmentVariableA("KORVEX_TEST_HOLDS", nullptr);
    CTestHold::At("place");  // would wait for ever if it held
    EXPECT_FALSE(Exists("place.reached"));
}

TEST_F(TestHold, WaitsUntilItsFileIsRemovedAndAnswersMeanwhile) {
    Hold();
    std::atomic<bool> released{false}, announced{false};
    // The test's side: waits for the announcement, then lets the place go.
    std::thread tester([&] {
        // A place that never announces itself fails the test below, not by hanging it.
        for (DWORD end = GetTickCount() + 60000; !Exists("place.reached") && GetTickCount() < end;) Sleep(5);
        announced = Exists("place.reached");
        released = true;
        DeleteFileA(Path("place").c_str());
    });
    int asked = 0;
    CTestHold::At("place", [&] { ++asked; return true; });
    tester.join();
    EXPECT_TRUE(announced) << "the place never wrote place.reached";
    EXPECT_TRUE(released) << "went on before its file was removed";
    EXPECT_GE(asked, 1) << "its caller was asked while it waited";
}

TEST_F(TestHold, EndsWhenItsCallerStopsWaiting) {
    Hold();
    int asked = 0;
    CTestHold::At("place", [&] { return ++asked < 3; });
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(Exists("place")) << "the hold itself is the test's to remove";
    EXPECT_TRUE(Exists("place.reached"));
}
