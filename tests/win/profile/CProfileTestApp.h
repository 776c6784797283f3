// An application object of the test's own, kept in its own registry
// profile: every framework message box is recorded and answered from a
// script instead of shown. Optionally with the program's document, frame
// and view under the program's template.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "framework/win/CWinApp.h"

struct CRecordedBox {
    std::string text;
    UINT nIDPrompt;
};

class CProfileTestApp : public CWinApp {
public:
    // Profile: HKCU\Software\<registryKey>\<appName>, removed first.
    CProfileTestApp(const char* appName, const char* registryKey,
                    const char* cmdLine = "");
    ~CProfileTestApp() override;

    // The program's template (document string 128) and, when bWithWindow,
    // the first empty document in a hidden main window.
    void AddProgramTemplate(BOOL bWithWindow);
    // The program's frame and view without a document class: the first
    // document can't be made.
    void AddBrokenTemplate();
    // Sends a command to the main window as a menu choice would.
    void Command(UINT nID);
    int DoMessageBox(const char* lpszPrompt, UINT nType,
                     UINT nIDPrompt) override;

    // The profile's path under HKCU\Software, e.g. "Key\App".
    std::string AppKeyPath() const;
    std::string CompanyKeyPath() const;

    std::vector<CRecordedBox> m_boxes;
    // Answers for the next boxes; with none left: IDOK for an OK box,
    // IDCANCEL otherwise.
    std::deque<int> m_answers;

private:
    std::string m_appName;
    std::string m_registryKey;
    std::string m_cmdLine;
};
