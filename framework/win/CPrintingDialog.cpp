#include "framework/win/CPrintingDialog.h"

#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CAppServices.h"
#include "framework/win/CWnd.h"

IMPLEMENT_DYNAMIC(CPrintingDialog, CDialog)

namespace {
// The dialog of the job being printed: an abort procedure has no argument
// of its own, and there is one job at a time on the one UI thread.
CPrintingDialog* g_pPrinting = nullptr;
}  // namespace

CPrintingDialog::CPrintingDialog(CWnd* pParentWnd)
    : CDialog(AFX_IDD_PRINTDLG, pParentWnd) {}

CPrintingDialog::~CPrintingDialog() { End(); }

INT_PTR CALLBACK CPrintingDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

BOOL CPrintingDialog::Begin(HDC hPrinterDC, const char* pszDocument,
                            const char* pszPrinter, const char* pszPort) {
    CWnd* main = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    m_hMainWnd = main ? main->m_hWnd : nullptr;
    AfxHookWindowCreate(this);
    HWND hWnd = CreateDialogParamA(AfxGetResourceHandle(),
                                   MAKEINTRESOURCEA(m_nIDTemplate), m_hMainWnd,
                                   &DialogProc, 0);
    AfxUnhookWindowCreate();
    if (!hWnd) return FALSE;

    CAppServices* app = CAppServices::Current();
    if (app && app->GetAppName()) ::SetWindowTextA(hWnd, app->GetAppName());
    ::SetDlgItemTextA(hWnd, AFX_IDC_PRINT_DOCNAME, pszDocument);
    CString printer = pszPrinter;
    if (pszPort && *pszPort) {
        CString onPort;
        AfxFormatString1(onPort, AFX_IDS_PRINTONPORT, pszPort);
        printer += " ";
        printer += onPort;
    }
    ::SetDlgItemTextA(hWnd, AFX_IDC_PRINT_PRINTERNAME, printer);
    SetPage(1);

    m_bMainWasEnabled = m_hMainWnd && ::IsWindowEnabled(m_hMainWnd);
    if (m_bMainWasEnabled) ::EnableWindow(m_hMainWnd, FALSE);
    // A print from the command line runs with the main window hidden and
    // shows nothing: the dialog stays hidden too, but keeps its work.
    if (m_hMainWnd && ::IsWindowVisible(m_hMainWnd)) {
        ::ShowWindow(hWnd, SW_SHOW);
        ::UpdateWindow(hWnd);
    }
    g_pPrinting = this;
    ::SetAbortProc(hPrinterDC, &AbortProc);
    return TRUE;
}

void CPrintingDialog::End() {
    // Another dialog's registration is left alone.
    if (g_pPrinting == this) g_pPrinting = nullptr;
    // After a failed Begin there is no window and nothing to undo.
    if (!m_hWnd) return;
    // The main window first, so that the activation goes back to it.
    if (m_bMainWasEnabled && ::IsWindow(m_hMainWnd))
        ::EnableWindow(m_hMainWnd, TRUE);
    m_bMainWasEnabled = FALSE;
    DestroyWindow();
    if (m_hMainWnd && ::IsWindowVisible(m_hMainWnd))
        ::SetActiveWindow(m_hMainWnd);
}

void CPrintingDialog::SetPage(UINT nPage) {
    if (!m_hWnd) return;
    CString format;
    AfxLoadString(AFX_IDS_PRINTPAGENUM, format);
    char line[64];
    wsprintfA(line, format, nPage);
    ::SetDlgItemTextA(m_hWnd, AFX_IDC_PRINT_PAGENUM, line);
}

BOOL CPrintingDialog::KeepPrinting() {
    MSG msg;
    // The flag is tested before each message, so a Cancel just dispatched stops the loop and
    // leaves the rest queued.
    while (!m_bCancelled && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {  // for the loop that ends the program
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // IsDialogMessageA gives the dialog its keys, such as Tab and Esc, and dispatches what it
        // handles; doing that again here would deliver a message twice.
        if (!m_hWnd || !::IsDialogMessageA(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return !m_bCancelled;
}

void CPrintingDialog::OnCancel() {
    // The window stays up until End; the grayed button shows that the press was taken.
    m_bCancelled = TRUE;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

BOOL CALLBACK CPrintingDialog::AbortProc(HDC, int) {
    // With no dialog registered nobody can cancel, so the job goes on.
    return g_pPrinting ? g_pPrinting->KeepPrinting() : TRUE;
}
