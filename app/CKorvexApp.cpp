/*
 * Starts the program and routes its application commands. InitInstance registers the single
 * document template, from which the shell command then makes the document, frame and view. New,
 * Open and Print Setup go to the base class; About opens a modal dialog here.
 */
#include "app/CKorvexApp.h"

#include "app/CAboutDialog.h"
#include "app/CMainFrame.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/CCommandLineInfo.h"
#include "framework/win/CSingleDocTemplate.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CKorvexApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// The name comes from the string table when the framework starts.
CKorvexApp::CKorvexApp() : CWinApp(nullptr) {}

BOOL CKorvexApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    SetRegistryKey("Local AppWizard-Generated Applications");
    // Keeps up to 4 recent files, read from under the registry key, which must therefore be set
    // first.
    LoadStdProfileSettings(4);

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME,
                                          RUNTIME_CLASS(CKorvexDoc),
                                          RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CKorvexView)));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // FALSE ends the program before its message loop runs; the lines below need the main window
    // this call creates.
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CKorvexApp::OnAppAbout() {
    CAboutDialog aboutDlg;
    aboutDlg.DoModal();
}
