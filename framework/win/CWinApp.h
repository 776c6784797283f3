// The application object: start-up, the message loop, idle time, the
// document templates, the registry profile, the recent-file list, the
// printer choice and the last stop of command routing.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <memory>

#include "framework/core/CString.h"
#include "framework/win/CAppServices.h"
#include "framework/win/CCmdTarget.h"

class CCommandLineInfo;
class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

class CWinApp : public CCmdTarget, public CAppServices {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    // Set by the framework before InitInstance.
    const char* m_pszAppName = nullptr;
    const char* m_pszRegistryKey = nullptr;
    const char* m_pszProfileName = nullptr;
    const char* m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;
    DWORD m_nThreadID = 0;

    CDocManager* m_pDocManager = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;
    // Pages shown side by side in print preview: 0 (not chosen), 1 or 2.
    int m_nNumPreviewPages = 0;
    // The printer chosen in Print Setup; null until then (the default).
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    // Set when the "Unregister" switch ran: the profile is not written back.
    BOOL m_bProfileUnregistered = FALSE;
    // The command line being carried out (set by ProcessShellCommand while
    // it runs): a print request takes its printer from it.
    CCommandLineInfo* m_pCmdInfo = nullptr;

    // The program's exit codes (docs/command-line.md). A run that enters
    // the message loop ends with the code of its quit message, 0 after a
    // normal close; a run that ends during start-up with m_nStartExitCode.
    enum ExitCode {
        exitSuccess = 0,
        exitOpenFailed = 1,   // the document named on the command line
        exitStartFailed = 2,  // no document, frame or view could be made
    };
    int m_nStartExitCode = exitStartFailed;

    // Start-up and the loop.
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    virtual void AddToRecentFileList(const char* lpszPathName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    // Command line: the arguments of m_lpCmdLine (the command line without
    // the program's name), split as Windows does.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Carries out the decoded command: TRUE when start-up may go on with
    // the main window, FALSE when the program ends now (m_nStartExitCode
    // then tells why).
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Removes the document type's shell registration and the profile
    // (the "Unregister" switch); the profile is not written back at exit.
    void UnregisterShellFileTypes();
    void DeleteProfile();

    // Profile.
    void SetRegistryKey(const char* lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    CString GetProfileString(const char* section, const char* entry,
                             const char* lpszDefault = nullptr);
    UINT GetProfileInt(const char* section, const char* entry, int nDefault);
    BOOL WriteProfileString(const char* section, const char* entry,
                            const char* value);
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    // HKCU\Software\<registry key>\<app name>, created when missing; the
    // caller closes it. Null when it can't be opened or created.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(const char* section);

    // Printing.
    BOOL GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg);
    // Shows the system print dialog with the chosen printer and keeps the
    // user's choice; returns the dialog's result.
    int DoPrintDialog(PRINTDLGA* pPD);

    // Compatibility switches of old systems; nothing on Windows 4.0 and up.
    BOOL Enable3dControlsStatic();

    // Every framework message box comes here; captioned with the app name.
    virtual int DoMessageBox(const char* lpszPrompt, UINT nType,
                             UINT nIDPrompt);
    CWnd* GetMainWnd() const override { return m_pMainWnd; }

    // Command handlers programs list in their maps.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    BOOL OnOpenRecentFile(UINT nID);

    // The message that ended the loop (its wParam is the exit code).
    MSG m_msgCur = {};

    DECLARE_MESSAGE_MAP()

private:
    BOOL StartWithNewDocument();
    BOOL StartWithDocument(const char* lpszFileName);
    void PrintFromCommandLine(CCommandLineInfo& rCmdInfo);
    void Unregister(const CCommandLineInfo& rCmdInfo);

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strExeName;
    std::unique_ptr<CDocManager> m_docManager;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    friend int AfxWinMain(HINSTANCE, LPSTR, int);
    friend void AfxWinInit(CWinApp*, HINSTANCE, LPSTR, int);
};

CWinApp* AfxGetApp();

// The framework's entry: finds the application object, initialises it,
// runs it, and returns the exit code.
int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);
// The initialisation part alone (name, instance, command line): lets tests
// drive an application object of their own.
void AfxWinInit(CWinApp* app, HINSTANCE hInstance, LPSTR lpCmdLine,
                int nCmdShow);

// Windows controls from old systems: there is no OLE control container and
// no three-dimensional control library on these systems; kept as the
// program's start-up calls them.
void AfxEnableControlContainer();
