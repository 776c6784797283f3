// The system's Print dialog (or Print Setup dialog) on a printer choice:
// the choice made in it is kept there for the rest of the run. The printer
// DC it returns belongs to this object.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "framework/core/CString.h"

class CPrinterChoice;
class CWnd;

class CPrintDialog {
public:
    // pPrinter: the choice the dialog starts from and keeps the user's
    // choice in; null: the application's (AfxGetPrinterChoice).
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES |
                                          PD_USEDEVMODECOPIESANDCOLLATE |
                                          PD_NOSELECTION | PD_HIDEPRINTTOFILE,
                          CWnd* pParentWnd = nullptr,
                          CPrinterChoice* pPrinter = nullptr);
    ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL; with IDOK (and PD_RETURNDC) m_pd.hDC is the DC of
    // the chosen printer. Owned by the main window unless a parent was given.
    INT_PTR DoModal();
    // Takes the chosen printer (the Print Setup choice, or else the
    // system's default printer) without a dialog. FALSE when there is none.
    BOOL GetDefaults();
    // Makes m_pd.hDC for the printer in m_pd; null when that fails.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    // The pages asked for: the range typed in, or else all pages.
    int GetFromPage() const;
    int GetToPage() const;
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }

    CString GetDeviceName() const;
    CString GetPortName() const;

    // hDevMode and hDevNames belong to the printer choice, hDC to this
    // object (a DC put here by a caller is deleted with it too).
    PRINTDLGA m_pd = {};

private:
    void DeletePrinterDC();

    CPrinterChoice* m_pPrinter;
};
