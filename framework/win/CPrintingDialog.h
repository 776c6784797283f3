// The dialog shown while a job is sent to the printer: the document, the
// printer and its port, the page being printed, and Cancel. It is modeless
// and disables the main window while it is up; it is shown only over a
// visible main window (a print from the command line shows nothing). As the job's abort
// procedure it keeps the program's messages flowing during the job, so
// that Cancel can be pressed; after that the job is to be aborted.
#pragma once

#include "framework/win/CDialog.h"

class CPrintingDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintingDialog)
public:
    explicit CPrintingDialog(CWnd* pParentWnd = nullptr);
    ~CPrintingDialog() override;

    // Shows the dialog for a job on hPrinterDC and sets the DC's abort
    // procedure. FALSE when the dialog could not be made.
    BOOL Begin(HDC hPrinterDC, const char* pszDocument, const char* pszPrinter,
               const char* pszPort);
    // Takes the dialog down and gives the main window back.
    void End();
    void SetPage(UINT nPage);
    // Handles the messages waiting (Cancel among them); FALSE once the user
    // cancelled. The abort procedure calls it too.
    BOOL KeepPrinting();
    BOOL IsCancelled() const { return m_bCancelled; }

    void OnCancel() override;

private:
    static BOOL CALLBACK AbortProc(HDC, int);
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);

    HWND m_hMainWnd = nullptr;
    BOOL m_bMainWasEnabled = FALSE;
    BOOL m_bCancelled = FALSE;
};
