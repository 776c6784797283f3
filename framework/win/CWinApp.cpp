#include "framework/win/CWinApp.h"

#include "framework/win/CWaitCursor.h"

#include <cstdlib>
#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CCommandLineInfo.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CRecentFileList.h"
#include "framework/win/CView.h"
#include "framework/win/CWaitCursor.h"
#include "framework/win/CWnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {
CWinApp* g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

void AfxEnableControlContainer() {
    // No dialog of a program on these systems holds an OLE control, and the
    // framework brings no control container: nothing to switch on.
}

CWinApp::CWinApp(const char* lpszAppName) : m_pszAppName(lpszAppName) {
    g_pApp = this;
    m_nThreadID = GetCurrentThreadId();
    if (lpszAppName) m_strAppName = lpszAppName;
}

CWinApp::~CWinApp() {
    m_pDocManager = nullptr;
    m_docManager.reset();
    m_recentFiles.reset();
    if (m_hDevMode) GlobalFree(m_hDevMode);
    if (m_hDevNames) GlobalFree(m_hDevNames);
    if (g_pApp == this) g_pApp = nullptr;
}

void AfxWinInit(CWinApp* app, HINSTANCE hInstance, LPSTR lpCmdLine,
                int nCmdShow) {
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(hInstance, path, MAX_PATH);
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    app->m_strExeName = base;
    int dot = app->m_strExeName.ReverseFind('.');
    if (dot > 0) app->m_strExeName = app->m_strExeName.Left(dot);
    app->m_pszExeName = app->m_strExeName;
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
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

static bool IsIdleMessage(const MSG& msg) {
    static POINT lastMouse = {-1, -1};
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        if (msg.pt.x == lastMouse.x && msg.pt.y == lastMouse.y) return false;
        lastMouse = msg.pt;
        return true;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */;
}

int CWinApp::Run() {
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = FALSE;
        do {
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
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(pMsg)) return TRUE;
        if (h == main) return FALSE;
    }
    return main && pMsg->hwnd == nullptr && m_pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount == 0) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd &&
            ::IsWindowVisible(m_pMainWnd->m_hWnd))
            ::SendMessageA(m_pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        return TRUE;
    }
    CWnd::DeleteTempMap();
    return FALSE;
}

int CWinApp::ExitInstance() {
    if (!m_bProfileUnregistered) SaveStdProfileSettings();
    if (m_msgCur.message == WM_QUIT) return static_cast<int>(m_msgCur.wParam);
    return m_nStartExitCode;
}

// ---- documents ------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!m_docManager) {
        m_docManager.reset(new CDocManager);
        m_pDocManager = m_docManager.get();
    }
    m_docManager->AddDocTemplate(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName)
                         : nullptr;
}

void CWinApp::AddToRecentFileList(const char* lpszPathName) {
    if (m_recentFiles) m_recentFiles->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
    return !m_pDocManager || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew() {
    if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (m_recentFiles)
        m_recentFiles->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_recentFiles) return FALSE;
    int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_recentFiles->GetSize()) return FALSE;
    CString path = (*m_recentFiles)[index];
    if (path.IsEmpty()) return FALSE;
    if (OpenDocumentFile(path)) return TRUE;
    // Cancelling the save question is no reason to forget the file.
    if (m_pDocManager && m_pDocManager->WasLastOpenCancelled()) return TRUE;
    // The save question may have saved the old document under a new name,
    // which moved the entries: remove this path, wherever it is now.
    m_recentFiles->Remove(m_recentFiles->Find(path));
    return TRUE;
}

// ---- command line ----------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    std::vector<CString> args = CCommandLineInfo::SplitArguments(m_lpCmdLine);
    for (size_t i = 0; i < args.size(); ++i) {
        const char* param = args[i];
        bool flag = param[0] == '-' || param[0] == '/';
        if (flag) ++param;
        rCmdInfo.ParseParam(param, flag, i + 1 == args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    m_pCmdInfo = &rCmdInfo;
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
        m_nStartExitCode = exitSuccess;
        goOn = TRUE;
        break;
    }
    m_pCmdInfo = nullptr;
    return goOn;
}

BOOL CWinApp::StartWithNewDocument() {
    if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
    m_nStartExitCode = m_pMainWnd ? exitSuccess : exitStartFailed;
    return m_pMainWnd != nullptr;
}

BOOL CWinApp::StartWithDocument(const char* lpszFileName) {
    BOOL opened = OpenDocumentFile(lpszFileName) != nullptr && m_pMainWnd;
    m_nStartExitCode = opened ? exitSuccess : exitOpenFailed;
    return opened;
}

// "/p" and "/pt": the document in a hidden main window, printed without the
// print dialog (for "/pt" on the printer it names); then the end.
void CWinApp::PrintFromCommandLine(CCommandLineInfo& rCmdInfo) {
    m_nCmdShow = SW_HIDE;
    if (!StartWithDocument(rCmdInfo.m_strFileName)) return;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo && view)
        view->OnFilePrintTo(rCmdInfo.m_strPrinterName,
                            rCmdInfo.m_strDriverName, rCmdInfo.m_strPortName);
    else
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
}

void CWinApp::Unregister(const CCommandLineInfo& rCmdInfo) {
    UnregisterShellFileTypes();
    DeleteProfile();
    m_bProfileUnregistered = TRUE;
    m_nStartExitCode = exitSuccess;
    if (!rCmdInfo.m_bRunEmbedded)
        AfxMessageBox(AFX_IDP_UNREG_DONE, MB_OK | MB_ICONINFORMATION);
}

// Deletes a key with everything below it; the registry deletes only keys
// without subkeys.
static LONG DeleteKeyTree(HKEY parent, const char* name) {
    HKEY key = nullptr;
    LONG r = RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, &key);
    if (r != ERROR_SUCCESS) return r;
    char child[256];
    for (;;) {
        DWORD size = sizeof child;
        if (RegEnumKeyExA(key, 0, child, &size, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS ||
            DeleteKeyTree(key, child) != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(key);
    return RegDeleteKeyA(parent, name);
}

static bool KeyExists(HKEY parent, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The default value of HKEY_CLASSES_ROOT\<name>, empty when it has none.
static CString ClassesRootDefault(const char* name) {
    char value[256] = "";
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, name, value, &size) != ERROR_SUCCESS)
        return CString();
    return CString(value);
}

void CWinApp::UnregisterShellFileTypes() {
    if (!m_pDocManager) return;
    for (const auto& t : m_pDocManager->Templates()) {
        CString typeId, ext;
        t->GetDocString(typeId, CDocTemplate::regFileTypeId);
        t->GetDocString(ext, CDocTemplate::filterExt);
        if (typeId.IsEmpty()) continue;
        if (KeyExists(HKEY_CLASSES_ROOT, typeId))
            DeleteKeyTree(HKEY_CLASSES_ROOT, typeId);
        // The extension only when it is ours or nobody's.
        if (!ext.IsEmpty() && KeyExists(HKEY_CLASSES_ROOT, ext)) {
            CString owner = ClassesRootDefault(ext);
            if (owner.IsEmpty() || owner.CompareNoCase(typeId) == 0)
                DeleteKeyTree(HKEY_CLASSES_ROOT, ext);
        }
    }
}

void CWinApp::DeleteProfile() {
    if (!m_pszRegistryKey || !m_pszProfileName) return;
    HKEY software = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ | KEY_WRITE,
                      &software) != ERROR_SUCCESS)
        return;
    HKEY company = nullptr;
    if (RegOpenKeyExA(software, m_pszRegistryKey, 0, KEY_READ | KEY_WRITE,
                      &company) == ERROR_SUCCESS) {
        DeleteKeyTree(company, m_pszProfileName);
        DWORD subkeys = 1, values = 1;
        RegQueryInfoKeyA(company, nullptr, nullptr, nullptr, &subkeys, nullptr,
                         nullptr, &values, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(company);
        // Other programs may keep their profiles under the same key.
        if (subkeys == 0 && values == 0)
            RegDeleteKeyA(software, m_pszRegistryKey);
    }
    RegCloseKey(software);
}

// ---- profile ------------------------------------------------------------------

void CWinApp::SetRegistryKey(const char* lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    m_pszProfileName = m_pszAppName;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    if (nMaxMRU > 0) {
        m_recentFiles.reset(new CRecentFileList(
            ID_FILE_MRU_FILE1, "Recent File List", "File%d",
            static_cast<int>(nMaxMRU), 30));
        m_pRecentFileList = m_recentFiles.get();
        m_recentFiles->ReadList();
    }
    // Preview shows one or two pages: a larger stored count means two.
    UINT pages = GetProfileInt("Settings", "PreviewPages", 0);
    m_nNumPreviewPages = static_cast<int>(pages > 2 ? 2 : pages);
}

void CWinApp::SaveStdProfileSettings() {
    if (m_recentFiles) m_recentFiles->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", m_nNumPreviewPages);
}

static HKEY CreateKey(HKEY parent, const char* name) {
    HKEY key = nullptr;
    if (!parent ||
        RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CWinApp::GetAppRegistryKey() {
    if (!m_pszRegistryKey || !m_pszProfileName) return nullptr;
    HKEY software = CreateKey(HKEY_CURRENT_USER, "Software");
    HKEY company = CreateKey(software, m_pszRegistryKey);
    HKEY app = CreateKey(company, m_pszProfileName);
    if (software) RegCloseKey(software);
    if (company) RegCloseKey(company);
    return app;
}

HKEY CWinApp::GetSectionKey(const char* section) {
    HKEY app = GetAppRegistryKey();
    HKEY key = CreateKey(app, section);
    if (app) RegCloseKey(app);
    return key;
}

CString CWinApp::GetProfileString(const char* section, const char* entry,
                                  const char* lpszDefault) {
    CString result(lpszDefault);
    HKEY key = GetSectionKey(section);
    if (!key) return result;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
        CString value;
        char* buf = value.GetBufferSetLength(static_cast<int>(size));
        if (RegQueryValueExA(key, entry, nullptr, &type,
                             reinterpret_cast<BYTE*>(buf), &size) ==
            ERROR_SUCCESS) {
            value.ReleaseBuffer();  // up to the terminating zero
            result = value;
        }
    }
    RegCloseKey(key);
    return result;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry,
                            int nDefault) {
    UINT result = static_cast<UINT>(nDefault);
    HKEY key = GetSectionKey(section);
    if (!key) return result;
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, entry, nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD)
        result = value;
    RegCloseKey(key);
    return result;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry,
                                 const char* value) {
    if (!entry) {  // remove the whole section
        HKEY app = GetAppRegistryKey();
        if (!app) return FALSE;
        LONG r = DeleteKeyTree(app, section);
        RegCloseKey(app);
        return r == ERROR_SUCCESS;
    }
    HKEY key = GetSectionKey(section);
    if (!key) return FALSE;
    LONG r = value ? RegSetValueExA(key, entry, 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value),
                                    static_cast<DWORD>(lstrlenA(value) + 1))
                   : RegDeleteValueA(key, entry);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry,
                              int value) {
    HKEY key = GetSectionKey(section);
    if (!key) return FALSE;
    DWORD v = static_cast<DWORD>(value);
    LONG r = RegSetValueExA(key, entry, 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// ---- printing ---------------------------------------------------------------

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg) {
    if (!m_hDevNames) {
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT | PD_NOWARNING;
        if (!PrintDlgA(&pd)) return FALSE;
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
    }
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    return TRUE;
}

int CWinApp::DoPrintDialog(PRINTDLGA* pPD) {
    GetPrinterDeviceDefaults(pPD);
    if (!pPD->hwndOwner && m_pMainWnd) pPD->hwndOwner = m_pMainWnd->m_hWnd;
    BOOL ok = PrintDlgA(pPD);
    // The dialog may have put new handles in place of ours, having freed
    // the old ones itself: keep what it hands back.
    m_hDevMode = pPD->hDevMode;
    m_hDevNames = pPD->hDevNames;
    return ok ? IDOK : IDCANCEL;
}

void CWinApp::OnFilePrintSetup() {
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_PRINTSETUP;
    DoPrintDialog(&pd);
}

BOOL CWinApp::Enable3dControlsStatic() {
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
    if (m_pMainWnd && m_pMainWnd->m_hWnd &&
        ::IsWindowVisible(m_pMainWnd->m_hWnd))
        owner = GetLastActivePopup(m_pMainWnd->m_hWnd);
    if (!owner) nType |= MB_TASKMODAL;
    int answer = MessageBoxA(owner, lpszPrompt, m_pszAppName, nType);
    CWaitCursor::RestoreIfWaiting();
    return answer;
}
