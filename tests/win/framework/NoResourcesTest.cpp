// Without an application-title string the name is the program file's.
#include <gtest/gtest.h>

#include "framework/win/CWinApp.h"

TEST(ApplicationName, FallsBackToTheProgramFileName) {
    CWinApp app(nullptr);
    AfxWinInit(&app, GetModuleHandleA(nullptr), const_cast<char*>(""),
               SW_SHOWNORMAL);
    EXPECT_STREQ(app.m_pszAppName, "framework_noresources_test");
}
