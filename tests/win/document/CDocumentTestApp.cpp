/*
 * Runs the application object inside the test process, with a CTestDoc template and message boxes
 * that never reach the screen. TestApp hands out the one instance, DoMessageBox records prompts
 * and replies from m_answers, and Reset brings everything back to an untouched new document
 * between tests.
 */
#include "tests/win/document/CDocumentTestApp.h"

#include "app/CMainFrame.h"
#include "docview/CKorvexView.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CSingleDocTemplate.h"
#include "res/resource.h"

CDocumentTestApp::CDocumentTestApp() = default;

CDocumentTestApp& TestApp() {
    static CDocumentTestApp app;
    // Called on each access, so a main window closed by an earlier test is made again.
    app.Start();
    return app;
}

void CDocumentTestApp::Start() {
    // The null document manager marks the first call; framework setup must not run twice.
    if (!m_pDocManager) {
        AfxWinInit(this, GetModuleHandleA(nullptr), const_cast<char*>(""),
                   SW_HIDE);
        // A profile of the tests' own, for the recent-file list.
        SetRegistryKey("korvex document tests");
        LoadStdProfileSettings(4);
        AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME,
                                              RUNTIME_CLASS(CTestDoc),
                                              RUNTIME_CLASS(CMainFrame),
                                              RUNTIME_CLASS(CKorvexView)));
    }
    if (!m_pMainWnd) {
        OnFileNew();
        // A frame closed by an earlier test posted the quit message; a
        // dialog's modal loop would end at once on it.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
}

int CDocumentTestApp::DoMessageBox(const char* lpszPrompt, UINT nType,
                                   UINT) {
    m_boxes.push_back({lpszPrompt, nType});
    if (!m_answers.empty()) {
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // The mask strips icon and default-button bits, so MB_YESNOCANCEL | MB_ICONQUESTION counts as
    // a question and gets IDCANCEL when no answer is queued.
    return (nType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

CTestDoc* CDocumentTestApp::Doc() const {
    const auto& templates = m_pDocManager->Templates();
    if (templates.empty()) return nullptr;
    // Null when no document is open or it is not a CTestDoc.
    return dynamic_cast<CTestDoc*>(templates.front()->GetOnlyDocument());
}

std::string CDocumentTestApp::FrameTitle() const {
    if (!m_pMainWnd || !m_pMainWnd->m_hWnd) return "";
    char text[512] = "";
    ::GetWindowTextA(m_pMainWnd->m_hWnd, text, sizeof text);
    return text;
}

void CDocumentTestApp::Reset() {
    Start();
    // The failure switches and the hook are cleared before OnFileNew, so leftovers from the last
    // test cannot disturb it.
    CTestDoc::s_failWriteAfter = -1;
    CTestDoc::s_failReadAfter = -1;
    CTestDoc::s_failWithMemory = false;
    CTestDoc::s_refuseTempFiles = false;
    CTestDoc::s_hookAfter = -1;
    CTestDoc::s_hook = nullptr;
    CTestDoc::s_filesAsked.clear();
    // An unmodified document gives OnFileNew no reason to ask about saving.
    if (CTestDoc* doc = Doc()) doc->SetModifiedFlag(FALSE);
    OnFileNew();
    // Cleared last, so boxes raised during the reset are not counted in the next test.
    m_boxes.clear();
    m_answers.clear();
}
