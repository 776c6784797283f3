// The application object: start-up, the message loop, idle time and the
// end of the run; it holds the document templates, the registry profile,
// the recent-file list and the printer choice, and is the last stop of
// command routing.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/core/CString.h"
#include "framework/win/CAppServices.h"
#include "framework/win/CCmdTarget.h"
#include "framework/win/CDocTemplate.h"
#include "framework/win/CPrinterChoice.h"
#include "framework/win/CRegistryProfile.h"

class CCommandLineInfo;
class CDocManager;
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
    const char* m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;
    DWORD m_nThreadID = 0;

    // Made by the first AddDocTemplate.
    std::unique_ptr<CDocManager> m_pDocManager;
    // Made by LoadStdProfileSettings.
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    // Pages shown side by side in print preview: 0 (not chosen), 1 or 2.
    int m_nNumPreviewPages = 0;
    // The preview's page-count button chose nPages (1 or 2): kept for the
    // rest of the run and written to the profile at its end. Without it the
    // stored value is left as it is.
    void SetPreviewPages(int nPages);
    // Set when the "Unregister" switch ran: the profile is not written back.
    BOOL m_bProfileUnregistered = FALSE;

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
    // The same, saying whether it was cancelled at the save question.
    CDocTemplate::OpenResult OpenDocument(const char* lpszFileName);
    virtual void AddToRecentFileList(const char* lpszPathName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    // The user's session ends (the main frame was told WM_ENDSESSION):
    // the documents are closed without a question, which ends the message
    // loop, and the profile is written at once, since Windows may end the
    // process as soon as the message is answered.
    void EndSession();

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

    // Profile: HKCU\Software\<registry key>\<app name>.
    void SetRegistryKey(const char* lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    CRegistryProfile& GetProfile() { return m_profile; }

    // The printer that Print, Print Setup and Print Preview use.
    CPrinterChoice& GetPrinterChoice() override { return m_printer; }

    // Compatibility switches of old systems; nothing on Windows 4.0 and up.
    BOOL Enable3dControlsStatic();

    // Every framework message box comes here; captioned with the app name.
    virtual int DoMessageBox(const char* lpszPrompt, UINT nType,
                             UINT nIDPrompt);
    CWnd* GetMainWnd() const override { return m_pMainWnd; }
    const char* GetAppName() const override { return m_pszAppName; }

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
    CString m_strExeName;
    CRegistryProfile m_profile;
    CPrinterChoice m_printer;
    BOOL m_bPreviewPagesChosen = FALSE;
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
