/*
 * Runs the framework's application object against a registry profile that is removed before and
 * after use, so each test starts with empty settings. A test constructs the object, adds a
 * template, queues answers in m_answers and sends commands; the boxes raised on the way collect in
 * m_boxes. The destructor takes down the window, the leftover messages and the registry keys, in
 * that order.
 */
#include "tests/win/profile/CProfileTestApp.h"

#include "app/CMainFrame.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"
#include "framework/win/CSingleDocTemplate.h"
#include "res/resource.h"
#include "tests/win/profile/ProfileTestSupport.h"

CProfileTestApp::CProfileTestApp(const char* appName, const char* registryKey,
                                 const char* cmdLine)
    : CWinApp(nullptr),
      m_appName(appName),
      m_registryKey(registryKey),
      m_cmdLine(cmdLine) {
    // Points into m_appName, which therefore must not change afterwards. The base class was given
    // nullptr because the members don't exist yet when it is constructed.
    m_pszAppName = m_appName.c_str();
    AfxWinInit(this, GetModuleHandleA(nullptr), &m_cmdLine[0], SW_HIDE);
    DeleteTree(HKEY_CURRENT_USER, "Software\\" + AppKeyPath());
    SetRegistryKey(m_registryKey.c_str());
}

CProfileTestApp::~CProfileTestApp() {
    if (m_pMainWnd) m_pMainWnd->DestroyWindow();
    // The frame posted its quit message: take it, it belongs to no loop.
    MSG msg;
    // Takes every waiting message without dispatching it, so that a later application on this
    // thread doesn't meet the old WM_QUIT.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    DeleteTree(HKEY_CURRENT_USER, "Software\\" + AppKeyPath());
    // The company key can be shared with other test applications, so it goes only when empty.
    DeleteKeyIfEmpty(HKEY_CURRENT_USER, "Software\\" + CompanyKeyPath());
}

void CProfileTestApp::AddProgramTemplate(BOOL bWithWindow) {
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME,
                                          RUNTIME_CLASS(CKorvexDoc),
                                          RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CKorvexView)));
    if (bWithWindow) OnFileNew();
}

void CProfileTestApp::AddBrokenTemplate() {
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, nullptr,
                                          RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CKorvexView)));
}

void CProfileTestApp::Command(UINT nID) {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, nID);
}

int CProfileTestApp::DoMessageBox(const char* lpszPrompt, UINT nType,
                                  UINT nIDPrompt) {
    m_boxes.push_back({lpszPrompt ? lpszPrompt : "", nIDPrompt});
    // Answers are used up in order, one per box, whatever the box's buttons are.
    if (!m_answers.empty()) {
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return (nType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

std::string CProfileTestApp::AppKeyPath() const {
    return m_registryKey + "\\" + m_appName;
}

std::string CProfileTestApp::CompanyKeyPath() const { return m_registryKey; }
