// An application object for framework tests: records every message box the
// framework shows instead of showing it, and answers it.
#pragma once

#include <string>
#include <vector>

#include "framework/win/CWinApp.h"

class CFrameworkTestApp : public CWinApp {
public:
    CFrameworkTestApp() : CWinApp("framework test") {
        AfxWinInit(this, GetModuleHandleA(nullptr), const_cast<char*>(""),
                   SW_SHOWNORMAL);
    }
    int DoMessageBox(const char* lpszPrompt, UINT, UINT) override {
        boxes.push_back(lpszPrompt);
        return answer;
    }
    std::vector<std::string> boxes;
    int answer = IDOK;
};

// Handles and dispatches whatever is queued now.
void PumpMessages();
