#include "framework/win/CPrintDialog.h"

#include "framework/win/CWinApp.h"
#include "framework/win/CWnd.h"

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags,
                           CWnd* pParentWnd) {
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = bPrintSetupOnly ? (dwFlags & ~PD_RETURNDC) | PD_PRINTSETUP
                                 : dwFlags | PD_RETURNDC;
    m_pd.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
    CWinApp* app = AfxGetApp();
    if (!app || !GetDefaults()) return IDCANCEL;
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    return app->DoPrintDialog(&m_pd);
}

BOOL CPrintDialog::GetDefaults() {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    // Asked quietly here, so that a missing printer is reported once, by
    // the framework's own message.
    if (!app->m_hDevNames) {
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT | PD_NOWARNING;
        if (!PrintDlgA(&pd)) return FALSE;
        app->m_hDevMode = pd.hDevMode;
        app->m_hDevNames = pd.hDevNames;
    }
    return app->GetPrinterDeviceDefaults(&m_pd);
}

HDC CPrintDialog::CreatePrinterDC() {
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    if (!m_pd.hDevNames) return nullptr;
    auto* names = static_cast<DEVNAMES*>(GlobalLock(m_pd.hDevNames));
    if (!names) return nullptr;
    auto* mode = m_pd.hDevMode
                     ? static_cast<DEVMODEA*>(GlobalLock(m_pd.hDevMode))
                     : nullptr;
    const char* base = reinterpret_cast<const char*>(names);
    m_pd.hDC = ::CreateDCA(base + names->wDriverOffset,
                           base + names->wDeviceOffset,
                           base + names->wOutputOffset, mode);
    if (mode) GlobalUnlock(m_pd.hDevMode);
    GlobalUnlock(m_pd.hDevNames);
    return m_pd.hDC;
}

int CPrintDialog::GetFromPage() const {
    return PrintRange() ? m_pd.nFromPage : m_pd.nMinPage;
}

int CPrintDialog::GetToPage() const {
    return PrintRange() ? m_pd.nToPage : m_pd.nMaxPage;
}

CString CPrintDialog::DevNamesField(int which) const {
    if (!m_pd.hDevNames) return CString();
    auto* names = static_cast<DEVNAMES*>(GlobalLock(m_pd.hDevNames));
    if (!names) return CString();
    WORD offsets[3] = {names->wDriverOffset, names->wDeviceOffset,
                       names->wOutputOffset};
    CString field(reinterpret_cast<const char*>(names) + offsets[which]);
    GlobalUnlock(m_pd.hDevNames);
    return field;
}

CString CPrintDialog::GetDriverName() const { return DevNamesField(0); }
CString CPrintDialog::GetDeviceName() const { return DevNamesField(1); }
CString CPrintDialog::GetPortName() const { return DevNamesField(2); }
