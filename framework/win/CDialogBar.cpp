#include "framework/win/CDialogBar.h"

#include <vector>

#include "framework/logic/Mnemonic.h"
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
    // The template's size is the room for the controls; the bar's borders
    // come around it, so that they never cover a control.
    RECT r;
    ::GetWindowRect(hWnd, &r);
    m_sizeDefault = AddInsets({r.right - r.left, r.bottom - r.top}, nStyle);
    ::SetWindowPos(hWnd, nullptr, 0, 0, m_sizeDefault.cx, m_sizeDefault.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) {
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h;
         h = ::GetWindow(h, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(h);
        if (id == 0 || id == -1 || id == 0xFFFF) continue;  // static text
        CControlCmdUI state(h);
        state.m_nID = static_cast<UINT>(id);
        state.DoUpdate(pTarget, bDisableIfNoHandler);
    }
}

// A button's command goes to the frame, which routes it as a menu's.
BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND frame = ::GetParent(m_hWnd);
    if (!frame) return FALSE;
    ::SendMessageA(frame, WM_COMMAND, wParam, lParam);
    return TRUE;
}

// ---- keys ---------------------------------------------------------------

BOOL CDialogBar::IsTabStop(HWND hControl) const {
    return ::IsWindowVisible(hControl) && ::IsWindowEnabled(hControl) &&
           (::GetWindowLongA(hControl, GWL_STYLE) & WS_TABSTOP);
}

BOOL CDialogBar::FocusNextControl(HWND hFrom, BOOL bPrevious) {
    std::vector<HWND> stops;
    int from = -1;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h;
         h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == hFrom) from = static_cast<int>(stops.size());
        if (IsTabStop(h) || h == hFrom) stops.push_back(h);
    }
    int count = static_cast<int>(stops.size());
    int step = bPrevious ? -1 : 1;
    int start = from >= 0 ? from : (bPrevious ? count : -1);
    for (int i = 1; i <= count; ++i) {
        HWND h = stops[static_cast<size_t>(((start + step * i) % count + count) % count)];
        if (h == hFrom || !IsTabStop(h)) continue;
        FocusControl(h);
        return TRUE;
    }
    return FALSE;
}

void CDialogBar::PressControl(HWND hControl) {
    ::SendMessageA(m_hWnd, WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(hControl), BN_CLICKED),
                   reinterpret_cast<LPARAM>(hControl));
}

// As in a dialog: the one enabled control with the mnemonic is pressed;
// when several share it, the key moves the focus on to the next of them.
BOOL CDialogBar::PressMnemonic(UINT ch) {
    BOOL found = FALSE;
    std::vector<HWND> enabled;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h;
         h = ::GetWindow(h, GW_HWNDNEXT)) {
        char text[128] = "";
        ::GetWindowTextA(h, text, sizeof text);
        if (!::IsWindowVisible(h) || !IsMnemonic(text, ch)) continue;
        found = TRUE;
        if (::IsWindowEnabled(h)) enabled.push_back(h);
    }
    if (enabled.size() == 1) {
        PressControl(enabled[0]);
    } else if (!enabled.empty()) {
        HWND focus = ::GetFocus();
        size_t next = 0;
        for (size_t i = 0; i < enabled.size(); ++i)
            if (enabled[i] == focus) next = (i + 1) % enabled.size();
        FocusControl(enabled[next]);
    }
    return found;
}

void CDialogBar::FocusControl(HWND hControl) {
    ::SetFocus(hControl);
    // Moved by the keyboard: the focus rectangle shows from now on.
    ::SendMessageA(m_hWnd, WM_UPDATEUISTATE,
                   MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

// Keys for the bar's own controls; keys elsewhere are the frame's.
BOOL CDialogBar::PreTranslateMessage(MSG* pMsg) {
    if (!m_hWnd || !pMsg->hwnd || ::GetParent(pMsg->hwnd) != m_hWnd)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
        switch (pMsg->wParam) {
        case VK_TAB:
            FocusNextControl(pMsg->hwnd, ::GetKeyState(VK_SHIFT) < 0);
            return TRUE;
        case VK_RETURN:
            if (IsTabStop(pMsg->hwnd)) PressControl(pMsg->hwnd);
            return TRUE;
        case VK_ESCAPE:
            if (HWND frame = ::GetParent(m_hWnd))
                ::SendMessageA(frame, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        default:
            return FALSE;  // Space: the button presses itself
        }
    case WM_SYSCHAR:
    case WM_CHAR:
        // As in a dialog, a letter alone is a mnemonic too while a control
        // of the bar has the focus.
        return PressMnemonic(static_cast<UINT>(pMsg->wParam));
    default:
        return FALSE;
    }
}
