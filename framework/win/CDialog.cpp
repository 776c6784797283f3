/*
 * Runs a template dialog modally and routes its messages to the C++ object. DoModal picks an
 * owner, hooks the window's creation and blocks in the dialog manager until EndDialog supplies the
 * result. WindowProc handles WM_INITDIALOG itself and leaves the rest to CWnd, whose message map
 * brings IDOK and IDCANCEL to OnOK and OnCancel.
 */
#include "framework/win/CDialog.h"

#include "framework/win/AfxMessages.h"
#include "framework/win/CAppServices.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate),
      m_nIDTemplate(nIDTemplate),
      m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

// Everything but WM_INITDIALOG reaches the object through the subclassed
// window procedure; the dialog manager's default handling follows.
INT_PTR CALLBACK CDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

INT_PTR CDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // Without a usable parent the main window becomes the owner, but only while visible; otherwise
    // the dialog has no owner.
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            if (::IsWindowVisible(main->m_hWnd)) owner = main->m_hWnd;
    // The hook must precede the call below, which returns only after the dialog has ended.
    AfxHookWindowCreate(this);
    INT_PTR result = DialogBoxParamA(AfxGetResourceHandle(),
                                     MAKEINTRESOURCEA(m_nIDTemplate), owner,
                                     &DialogProc, 0);
    AfxUnhookWindowCreate();
    if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
    return result;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Runs before centring, so a size changed by an override is the one centred. TRUE lets the
        // dialog manager set the default focus.
        BOOL focusDefault = OnInitDialog();
        if (TemplateWantsCentring()) CenterWindow();
        return focusDefault;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::TemplateWantsCentring() const {
    HRSRC res = FindResourceA(AfxGetResourceHandle(),
                              MAKEINTRESOURCEA(m_nIDTemplate),
                              MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (!res) return FALSE;
    auto* bytes = static_cast<const WORD*>(
        LockResource(LoadResource(AfxGetResourceHandle(), res)));
    if (!bytes) return FALSE;
    DWORD style;
    const short* xy;
    // The extended header has its style at byte 12 (word 6) and x at word 9; the plain one has
    // them at words 0 and 5.
    if (bytes[0] == 1 && bytes[1] == 0xFFFF) {  // DLGTEMPLATEEX
        style = *reinterpret_cast<const DWORD*>(bytes + 6);
        xy = reinterpret_cast<const short*>(bytes + 9);
    } else {
        style = *reinterpret_cast<const DWORD*>(bytes);
        xy = reinterpret_cast<const short*>(bytes + 5);
    }
    if (style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) return FALSE;
    return xy[0] == 0 && xy[1] == 0;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
