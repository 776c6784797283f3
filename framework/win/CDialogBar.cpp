#include "framework/win/CDialogBar.h"

#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

// The state of one control of the bar.
class CControlCmdUI : public CCmdUI {
public:
    explicit CControlCmdUI(HWND hControl) : m_hControl(hControl) {}
    void Enable(BOOL bOn) override {
        // A control about to be disabled gives its focus back first.
        if (!bOn && ::GetFocus() == m_hControl)
            ::SetFocus(::GetParent(::GetParent(m_hControl)));
        ::EnableWindow(m_hControl, bOn);
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override {
        ::SendMessageA(m_hControl, BM_SETCHECK, nCheck, 0);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(const char* lpszText) override {
        char now[256];
        ::GetWindowTextA(m_hControl, now, sizeof now);
        if (lstrcmpA(now, lpszText) != 0) ::SetWindowTextA(m_hControl, lpszText);
    }

private:
    HWND m_hControl;
};

}  // namespace

CDialogBar::~CDialogBar() = default;

// Everything reaches the object through the subclassed window procedure;
// the dialog manager's own handling follows. No control takes the focus
// when the bar appears.
INT_PTR CALLBACK CDialogBar::DialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

BOOL CDialogBar::Create(CFrameWnd* pParentWnd, UINT nIDTemplate, UINT nStyle,
                        UINT nID) {
    if (!pParentWnd || m_hWnd) return FALSE;
    m_dwStyle = nStyle;
    AfxHookWindowCreate(this);
    HWND hWnd = CreateDialogParamA(AfxGetResourceHandle(),
                                   MAKEINTRESOURCEA(nIDTemplate),
                                   pParentWnd->m_hWnd, &DialogProc, 0);
    AfxUnhookWindowCreate();
    if (!hWnd) return FALSE;
    SetWindowLongPtrA(hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    RECT r;
    ::GetWindowRect(hWnd, &r);
    m_sizeDefault = {r.right - r.left, r.bottom - r.top};
    pParentWnd->AddControlBar(this);
    ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    return TRUE;
}

SIZE CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    SIZE size = m_sizeDefault;
    RECT parent;
    if (bStretch && ::GetClientRect(::GetParent(m_hWnd), &parent)) {
        if (bHorz)
            size.cx = parent.right - parent.left;
        else
            size.cy = parent.bottom - parent.top;
    }
    return size;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h;
         h = ::GetWindow(h, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(h);
        if (id == 0 || id == -1 || id == 0xFFFF) continue;  // static text
        CControlCmdUI state(h);
        state.m_nID = static_cast<UINT>(id);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// A button's command goes to the frame, which routes it as a menu's.
BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND frame = ::GetParent(m_hWnd);
    if (!frame) return FALSE;
    ::SendMessageA(frame, WM_COMMAND, wParam, lParam);
    return TRUE;
}
