/*
 * Fills one PRINTDLGA, lends it the printer choice's handles and has that choice run the dialog on
 * it. The page range, device and port are then read back from the same structure. The printer DC
 * is the one handle owned here, released before the dialog runs, before another is made, and at
 * destruction.
 */
#include "framework/win/CPrintDialog.h"

#include <utility>

#include "framework/win/CAppServices.h"
#include "framework/win/CPrinterChoice.h"
#include "framework/win/CWnd.h"
#include "framework/win/HandleOwners.h"

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags,
                           CWnd* pParentWnd, CPrinterChoice* pPrinter)
    : m_pPrinter(pPrinter ? pPrinter : AfxGetPrinterChoice()) {
    m_pd.lStructSize = sizeof m_pd;
    // Setup drops PD_RETURNDC even if the caller passed it; the print dialog asks for a DC even if
    // the caller did not.
    m_pd.Flags = bPrintSetupOnly ? (dwFlags & ~PD_RETURNDC) | PD_PRINTSETUP
                                 : dwFlags | PD_RETURNDC;
    m_pd.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() { DeletePrinterDC(); }

void CPrintDialog::DeletePrinterDC() {
    OwnedDC old(std::exchange(m_pd.hDC, nullptr));
}

INT_PTR CPrintDialog::DoModal() {
    if (!GetDefaults()) return IDCANCEL;
    // Comes after the defaults, so a failure there leaves the earlier DC in place.
    DeletePrinterDC();
    if (!m_pd.hwndOwner)
        if (CWnd* main = AfxGetMainWnd()) m_pd.hwndOwner = main->m_hWnd;
    return m_pPrinter->RunDialog(m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    if (!m_pPrinter || !m_pPrinter->FetchDefaultIfNone()) return FALSE;
    m_pd.hDevMode = m_pPrinter->GetDevMode();
    m_pd.hDevNames = m_pPrinter->GetDevNames();
    return TRUE;
}

HDC CPrintDialog::CreatePrinterDC() {
    DeletePrinterDC();
    m_pd.hDC =
        CPrinterChoice::CreatePrinterDC(m_pd.hDevNames, m_pd.hDevMode).Detach();
    return m_pd.hDC;
}

int CPrintDialog::GetFromPage() const {
    // Without PD_PAGENUMS the typed range is ignored: nMinPage 1 and nFromPage 5 give 1.
    return PrintRange() ? m_pd.nFromPage : m_pd.nMinPage;
}

int CPrintDialog::GetToPage() const {
    return PrintRange() ? m_pd.nToPage : m_pd.nMaxPage;
}

CString CPrintDialog::GetDeviceName() const {
    return CPrinterChoice::DeviceName(m_pd.hDevNames);
}

CString CPrintDialog::GetPortName() const {
    return CPrinterChoice::PortName(m_pd.hDevNames);
}
