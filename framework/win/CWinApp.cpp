/*
 * Takes a program from its entry to its exit code. AfxWinMain finds the application object that
 * announced itself when it was constructed, fills in its start-up values, lets InitInstance set it
 * up and hands over to the message loop; a failed start and a finished loop both end in
 * ExitInstance. Document and recent-file commands are passed on to helper objects that exist only
 * once the program has asked for them, so each use checks for them first. The command-line part
 * leaves its outcome in m_nStartExitCode for a run that ends before the loop.
 */
#include "framework/win/CWinApp.h"

#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CCommandLineInfo.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CRecentFileList.h"
#include "framework/win/CView.h"
#include "framework/win/CWaitCursor.h"
#include "framework/win/CWnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    // The first entry's item may be missing (its place is empty): whichever
    // entry's item the menu reaches first lays them all out.
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16,
                               OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {
// With two application objects alive, the one constructed last is found; the destructor clears the
// pointer only if it still names its own object.
CWinApp* g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

void AfxEnableControlContainer() {
    // No dialog of a program on these systems holds an OLE control, and the
    // framework brings no control container: nothing to switch on.
}

// The object must exist before AfxWinMain runs, which finds it through g_pApp. A name given here
// is kept as the caller's pointer, so that string must outlive the object; a null name is filled
// in by AfxWinInit.
CWinApp::CWinApp(const char* lpszAppName) : m_pszAppName(lpszAppName) {
    g_pApp = this;
    m_nThreadID = GetCurrentThreadId();
    if (lpszAppName) m_strAppName = lpszAppName;
}

// The documents and the recent files go first, while AfxGetApp still finds this object for code
// that runs as they end.
CWinApp::~CWinApp() {
    m_pDocManager.reset();
    m_pRecentFileList.reset();
    if (g_pApp == this) g_pApp = nullptr;
}

void AfxWinInit(CWinApp* app, HINSTANCE hInstance, LPSTR lpCmdLine,
                int nCmdShow) {
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(hInstance, path, MAX_PATH);
    // base ends up behind the last separator: C:\Tools\Edit.exe leaves Edit.exe, and the cut at
    // the last dot below leaves Edit. A name whose only dot is its first character stays whole.
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    app->m_strExeName = base;
    int dot = app->m_strExeName.ReverseFind('.');
    if (dot > 0) app->m_strExeName = app->m_strExeName.Left(dot);
    app->m_pszExeName = app->m_strExeName;
    // Without a name from the constructor the title resource serves, and failing that the
    // executable's name. m_pszAppName then points into m_strAppName, which must not change
    // afterwards.
    if (!app->m_pszAppName) {
        if (!AfxLoadString(AFX_IDS_APP_TITLE, app->m_strAppName))
            app->m_strAppName = app->m_strExeName;
        app->m_pszAppName = app->m_strAppName;
    }
}

int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    AfxWinInit(app, hInstance, lpCmdLine, nCmdShow);
    // InitInstance is not called when InitApplication fails. A main window that a failed start has
    // already made is destroyed before ExitInstance supplies the exit code.
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

// Tells whether a handled message calls for a new round of idle work. Windows can send mouse
// messages although the pointer has not moved, so a repeated position does not count; otherwise
// they would start idle work again and again.
static bool IsIdleMessage(const MSG& msg) {
    static POINT lastMouse = {-1, -1};
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        if (msg.pt.x == lastMouse.x && msg.pt.y == lastMouse.y) return false;
        lastMouse = msg.pt;
        return true;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */;
}

// While the queue is empty, OnIdle is called with 0, 1 and so on until it returns FALSE; after
// that GetMessage waits. With the OnIdle below, call 0 updates the command state and call 1 drops
// the temporary window objects. The next message that passes IsIdleMessage starts again at 0.
int CWinApp::Run() {
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = FALSE;
        do {
            // GetMessage returns 0 for WM_QUIT and -1 for an error; either ends the run. After
            // WM_QUIT, m_msgCur still holds the exit code that ExitInstance reads.
            if (GetMessageA(&m_msgCur, nullptr, 0, 0) <= 0)
                return ExitInstance();
            if (!PreTranslateMessage(&m_msgCur)) {
                TranslateMessage(&m_msgCur);
                DispatchMessageA(&m_msgCur);
            }
            if (IsIdleMessage(m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// Offers the message to its window and the window's parents, up to the
// main window: that is where frames translate their accelerators.
BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    // GetParent gives the owner of an owned popup, so a message for such a window can reach the
    // main window's accelerators too. Handles without a permanent object are stepped over.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(pMsg)) return TRUE;
        if (h == main) return FALSE;
    }
    // A message posted to the thread has no window to start from, so the main window alone is
    // asked.
    return main && pMsg->hwnd == nullptr && m_pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount == 0) {
        // A hidden main window shows no menu or buttons to bring up to date, so the update is left
        // out.
        if (m_pMainWnd && m_pMainWnd->m_hWnd &&
            ::IsWindowVisible(m_pMainWnd->m_hWnd))
            ::SendMessageA(m_pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        return TRUE;
    }
    CWnd::DeleteTempMap();
    return FALSE;
}

int CWinApp::ExitInstance() {
    // Writing the settings after an unregister run would bring back the profile it has just
    // deleted.
    if (!m_bProfileUnregistered) SaveStdProfileSettings();
    if (m_msgCur.message == WM_QUIT) return static_cast<int>(m_msgCur.wParam);
    return m_nStartExitCode;
}

// ---- documents ------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!m_pDocManager) m_pDocManager.reset(new CDocManager);
    m_pDocManager->AddDocTemplate(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName) {
    return OpenDocument(lpszFileName).pDocument;
}

CDocTemplate::OpenResult CWinApp::OpenDocument(const char* lpszFileName) {
    if (!m_pDocManager) return CDocTemplate::OpenResult();
    return m_pDocManager->OpenDocument(lpszFileName);
}

void CWinApp::AddToRecentFileList(const char* lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
    // Without a document manager there is nothing to save, and the caller may go on.
    return !m_pDocManager || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

void CWinApp::EndSession() {
    CloseAllDocuments(TRUE);
    // A main window without a document is not closed by its documents.
    if (m_pMainWnd) m_pMainWnd->DestroyWindow();
    // ExitInstance writes the settings once more if the process lives long enough to leave the
    // loop.
    if (!m_bProfileUnregistered) SaveStdProfileSettings();
}

void CWinApp::OnFileNew() {
    if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
    // WM_CLOSE goes the way of a close by the user, so the window's handler can still ask or
    // refuse; destroying the window here would pass that by.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return FALSE;
    CRecentFileList& list = *m_pRecentFileList;
    // The ids are consecutive, so ID_FILE_MRU_FILE1 + 2 gives index 2, the third entry. The range
    // in the message map can be longer than the list, hence the check against its size.
    int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= list.GetSize()) return FALSE;
    // Taken as a copy, since opening a file can move the entries and the path is needed afterwards
    // to find this one again.
    CString path = list[index];
    if (path.IsEmpty()) return FALSE;
    // Cancelling the save question is no reason to forget the file.
    if (OpenDocument(path).outcome != CDocTemplate::OpenResult::failed)
        return TRUE;
    // The save question may have saved the old document under a new name,
    // which moved the entries: remove this path, wherever it is now.
    list.Remove(list.Find(path));
    return TRUE;
}

// ---- command line ----------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    std::vector<CString> args = CCommandLineInfo::SplitArguments(m_lpCmdLine);
    for (size_t i = 0; i < args.size(); ++i) {
        const char* param = args[i];
        // The switch character is removed and reported as the flag instead. For "/p a.txt"
        // ParseParam gets "p" as a flag, then "a.txt" as a plain argument marked as the last.
        bool flag = param[0] == '-' || param[0] == '/';
        if (flag) ++param;
        rCmdInfo.ParseParam(param, flag, i + 1 == args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    // Printing and unregistering finish their work here and leave this FALSE, as does a command
    // that the switch does not list.
    BOOL goOn = FALSE;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        goOn = StartWithNewDocument();
        break;
    case CCommandLineInfo::FileOpen:
        goOn = StartWithDocument(rCmdInfo.m_strFileName);
        break;
    case CCommandLineInfo::FileDDE:
        // No DDE conversation is ever answered: start as without "/dde".
        goOn = rCmdInfo.m_strFileName.IsEmpty()
                   ? StartWithNewDocument()
                   : StartWithDocument(rCmdInfo.m_strFileName);
        break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        PrintFromCommandLine(rCmdInfo);
        break;
    case CCommandLineInfo::AppUnregister:
        Unregister(rCmdInfo);
        break;
    case CCommandLineInfo::FileNothing:
        // The code starts out as exitStartFailed, and no document is opened here that would
        // replace it.
        m_nStartExitCode = exitSuccess;
        goOn = TRUE;
        break;
    }
    return goOn;
}

BOOL CWinApp::StartWithNewDocument() {
    // The command is routed first, so that a handler of the program's own for ID_FILE_NEW comes
    // before the framework's. The routing result tells only that somebody handled it, so success
    // is judged by the main window.
    if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
    m_nStartExitCode = m_pMainWnd ? exitSuccess : exitStartFailed;
    return m_pMainWnd != nullptr;
}

BOOL CWinApp::StartWithDocument(const char* lpszFileName) {
    // Success needs both a document and a main window; PrintFromCommandLine relies on this when it
    // uses m_pMainWnd without a check.
    BOOL opened = OpenDocumentFile(lpszFileName) != nullptr && m_pMainWnd;
    m_nStartExitCode = opened ? exitSuccess : exitOpenFailed;
    return opened;
}

// "/p" and "/pt": the document in a hidden main window, printed without the
// print dialog (for "/pt" on the printer it names); then the end.
void CWinApp::PrintFromCommandLine(CCommandLineInfo& rCmdInfo) {
    // Set before the document is opened, so that a main window made on the way can take it.
    m_nCmdShow = SW_HIDE;
    if (rCmdInfo.m_strFileName.IsEmpty()) {
        // No document named: the file messages would name nobody.
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_ICONEXCLAMATION);
        m_nStartExitCode = exitOpenFailed;
        return;
    }
    if (!StartWithDocument(rCmdInfo.m_strFileName)) return;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CView* view = frame ? frame->GetActiveView() : nullptr;
    // The named printer needs an active view to print from; in the other cases the main window
    // gets the direct print command.
    if (rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo && view)
        view->OnFilePrintTo(rCmdInfo.m_strPrinterName,
                            rCmdInfo.m_strDriverName, rCmdInfo.m_strPortName);
    else
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
}

void CWinApp::Unregister(const CCommandLineInfo& rCmdInfo) {
    UnregisterShellFileTypes();
    DeleteProfile();
    // Keeps ExitInstance and EndSession from writing the profile again.
    m_bProfileUnregistered = TRUE;
    m_nStartExitCode = exitSuccess;
    if (!rCmdInfo.m_bRunEmbedded)
        AfxMessageBox(AFX_IDP_UNREG_DONE, MB_OK | MB_ICONINFORMATION);
}

void CWinApp::UnregisterShellFileTypes() {
    if (m_pDocManager) m_pDocManager->UnregisterShellFileTypes();
}

void CWinApp::DeleteProfile() { m_profile.Delete(); }

// ---- profile ------------------------------------------------------------------

void CWinApp::SetRegistryKey(const char* lpszRegistryKey) {
    // Uses the application name, so a program that gave the constructor none must call this after
    // AfxWinInit, and before LoadStdProfileSettings reads the profile.
    m_profile.Select(lpszRegistryKey, m_pszAppName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    // With 0 no list is made: the recent-file menu item is then disabled and AddToRecentFileList
    // does nothing.
    if (nMaxMRU > 0) {
        m_pRecentFileList.reset(new CRecentFileList(
            ID_FILE_MRU_FILE1, "Recent File List", "File%d",
            static_cast<int>(nMaxMRU), 30));
        m_pRecentFileList->ReadList(m_profile);
    }
    // Preview shows one or two pages: a larger stored count means two.
    UINT pages = m_profile.GetInt("Settings", "PreviewPages", 0);
    // Held unsigned, so a negative value would count as large and become 2 as well; 0 stays "not
    // chosen".
    m_nNumPreviewPages = static_cast<int>(pages > 2 ? 2 : pages);
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList(m_profile);
    if (m_bPreviewPagesChosen && m_nNumPreviewPages != 0)
        m_profile.WriteInt("Settings", "PreviewPages", m_nNumPreviewPages);
}

void CWinApp::SetPreviewPages(int nPages) {
    m_nNumPreviewPages = nPages;
    m_bPreviewPagesChosen = TRUE;
}

// ---- printing ---------------------------------------------------------------

void CWinApp::OnFilePrintSetup() {
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    // This flag turns the common Print dialog into Print Setup. It runs through the same m_printer
    // that GetPrinterChoice hands out.
    pd.Flags = PD_PRINTSETUP;
    if (m_pMainWnd) pd.hwndOwner = m_pMainWnd->m_hWnd;
    m_printer.RunDialog(pd);
}

BOOL CWinApp::Enable3dControlsStatic() {
    // The low byte of the low word is the major version.
    if (LOBYTE(LOWORD(GetVersion())) >= 4) return FALSE;
    // Old systems only: the three-dimensional control library, if present.
    HMODULE ctl3d = LoadLibraryA("CTL3D32.DLL");
    if (!ctl3d) return FALSE;
    using Register = BOOL(WINAPI*)(HINSTANCE);
    auto reg = reinterpret_cast<Register>(
        reinterpret_cast<void*>(GetProcAddress(ctl3d, "Ctl3dRegister")));
    auto sub = reinterpret_cast<Register>(
        reinterpret_cast<void*>(GetProcAddress(ctl3d, "Ctl3dAutoSubclass")));
    return reg && sub && reg(m_hInstance) && sub(m_hInstance);
}

int CWinApp::DoMessageBox(const char* lpszPrompt, UINT nType, UINT) {
    HWND owner = nullptr;
    // The last active popup is taken as owner, so that the box lies above an open dialog and
    // blocks that too. Without a visible main window the box is made task-modal, which disables
    // the thread's other top-level windows.
    if (m_pMainWnd && m_pMainWnd->m_hWnd &&
        ::IsWindowVisible(m_pMainWnd->m_hWnd))
        owner = GetLastActivePopup(m_pMainWnd->m_hWnd);
    if (!owner) nType |= MB_TASKMODAL;
    int answer = MessageBoxA(owner, lpszPrompt, m_pszAppName, nType);
    CWaitCursor::RestoreIfWaiting();
    return answer;
}
