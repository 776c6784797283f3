// The system's Print dialog (or Print Setup dialog) with the printer the
// application holds: the choice made in it becomes the application's for
// the rest of the run. The printer DC it returns belongs to this object.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "framework/core/CString.h"

class CWnd;

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES |
                                          PD_USEDEVMODECOPIESANDCOLLATE |
                                          PD_NOSELECTION | PD_HIDEPRINTTOFILE,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL; with IDOK (and PD_RETURNDC) m_pd.hDC is the DC of
    // the chosen printer.
    INT_PTR DoModal();
    // Takes the application's printer (the Print Setup choice, or else the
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
    CString GetDriverName() const;
    CString GetPortName() const;

    // hDevMode and hDevNames belong to the application, hDC to this object.
    PRINTDLGA m_pd = {};

private:
    CString DevNamesField(int which) const;
};
