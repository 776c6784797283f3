// Start-up with a resource script that lacks one thing the frame needs (the
// toolbar bitmap, or the SCRL indicator string; the test exe is linked with
// that script): the frame's creation stops at the step that fails, the user
// is told "Failed to create empty document.", and nothing is left: no main
// window, no window of the half-made frame, no frame object.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/win/frame/FrameTestApp.h"

namespace {

std::vector<std::string> g_created;  // window classes, in creation order
HHOOK g_hook = nullptr;

LRESULT CALLBACK RecordCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        char cls[128] = "";
        auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        if (HIWORD(reinterpret_cast<UINT_PTR>(create->lpcs->lpszClass)))
            lstrcpynA(cls, create->lpcs->lpszClass, sizeof cls);
        else
            GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
        g_created.push_back(cls);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam) {
    char cls[128] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    if (lstrcmpA(cls, "IME") != 0)  // the system's own, one per thread
        reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(cls);
    return TRUE;
}

bool WasCreated(const char* cls) {
    for (const std::string& c : g_created)
        if (c == cls) return true;
    return false;
}

TEST(StartupFailure, TheUserIsToldAndNothingIsLeft) {
    SCOPED_TRACE("resources without the " KORVEX_VARIANT_WITHOUT);
    g_hook = SetWindowsHookExA(WH_CBT, &RecordCreation, nullptr, GetCurrentThreadId());
    {
        CFrameTestApp app;
        EXPECT_FALSE(app.Start());
        EXPECT_EQ(std::vector<std::string>{"Failed to create empty document."}, app.m_boxes);
        EXPECT_EQ(nullptr, app.m_pMainWnd);
        EXPECT_EQ(0, CSpyFrame::s_live) << "the half-made frame was not deleted";
        std::vector<std::string> left;
        EnumThreadWindows(GetCurrentThreadId(), &CollectWindow,
                          reinterpret_cast<LPARAM>(&left));
        EXPECT_TRUE(left.empty()) << left.size() << " windows left, the first " << left[0];
    }
    UnhookWindowsHookEx(g_hook);

    // Creation stopped at the first step that failed.
    bool statusBarMade = WasCreated("msctls_statusbar32");
    if (std::string(KORVEX_VARIANT_WITHOUT) == "toolbar bitmap") {
        EXPECT_FALSE(statusBarMade) << "went on past the toolbar";
    } else {
        EXPECT_TRUE(statusBarMade) << "stopped before the status bar";
    }
}

}  // namespace
