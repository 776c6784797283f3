#include "framework/win/CMiniDockFrameWnd.h"

#include "framework/win/CBarHost.h"
#include "framework/win/CControlBar.h"
#include "framework/win/CDockContext.h"
#include "framework/win/CDockSite.h"

IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SIZING, OnSizing)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
END_MESSAGE_MAP()

DWORD CMiniDockFrameWnd::StyleFor(DWORD dwBarStyle) {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (dwBarStyle & CBRS_SIZE_DYNAMIC) style |= WS_THICKFRAME;
    return style;
}

SIZE CMiniDockFrameWnd::WindowSizeFor(SIZE barSize, DWORD dwBarStyle) {
    RECT r = {0, 0, barSize.cx, barSize.cy};
    AdjustWindowRectEx(&r, StyleFor(dwBarStyle), FALSE, kExStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

BOOL CMiniDockFrameWnd::Create(CBarHost* pFrame, CControlBar* pBar) {
    m_pFrame = pFrame;
    m_pBar = pBar;
    DWORD style = StyleFor(pBar->GetBarStyle());
    const char* cls = RegisterFrameworkClass(
        CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
        GetSysColorBrush(COLOR_BTNFACE), nullptr);
    RECT none = {0, 0, 0, 0};
    CString title = pBar->GetWindowText();
    // On failure this object is gone (PostNcDestroy).
    return CreateEx(kExStyle, cls, title, style, none, pFrame->GetHostWnd(), 0);
}

SIZE CMiniDockFrameWnd::WindowSizeFor(SIZE barSize) const {
    RECT r = {0, 0, barSize.cx, barSize.cy};
    AdjustWindowRectEx(&r, GetStyle(), FALSE, GetExStyle());
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void CMiniDockFrameWnd::PlaceAround(POINT ptScreen) {
    SIZE bar = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    SIZE win = WindowSizeFor(bar);
    SetWindowPos(m_hWnd, nullptr, ptScreen.x, ptScreen.y, win.cx, win.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMiniDockFrameWnd::PostNcDestroy() {
    if (CDockSite* site = m_pFrame ? m_pFrame->GetDockSite() : nullptr)
        site->MiniFrameGone(this);
    delete this;
}

// The close box hides the bar; View brings it back here.
void CMiniDockFrameWnd::OnClose() {
    if (m_pFrame && m_pBar) m_pFrame->ShowControlBar(m_pBar, FALSE, FALSE);
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy) {
    Default();
    if (nType == SIZE_MINIMIZED || !m_pBar || !m_pBar->m_hWnd) return;
    if (::GetParent(m_pBar->m_hWnd) == m_hWnd)
        ::MoveWindow(m_pBar->m_hWnd, 0, 0, cx, cy, TRUE);
}

// Dragging the border snaps the window to the bar's nearest layout: by
// width from the left and right edges and corners, by height from the top
// and bottom edges.
LRESULT CMiniDockFrameWnd::OnSizing(WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!m_pBar) return TRUE;
    SIZE frame = WindowSizeFor(SIZE{0, 0});
    int width = (r->right - r->left) - frame.cx;
    int height = (r->bottom - r->top) - frame.cy;
    BOOL byHeight = wParam == WMSZ_TOP || wParam == WMSZ_BOTTOM;
    SIZE bar = byHeight
                   ? m_pBar->CalcDynamicLayout(height, LM_HORZ | LM_LENGTHY | LM_COMMIT)
                   : m_pBar->CalcDynamicLayout(width, LM_HORZ | LM_COMMIT);
    SIZE win = WindowSizeFor(bar);
    if (wParam == WMSZ_LEFT || wParam == WMSZ_TOPLEFT || wParam == WMSZ_BOTTOMLEFT)
        r->left = r->right - win.cx;
    else
        r->right = r->left + win.cx;
    if (wParam == WMSZ_TOP || wParam == WMSZ_TOPLEFT || wParam == WMSZ_TOPRIGHT)
        r->top = r->bottom - win.cy;
    else
        r->bottom = r->top + win.cy;
    return TRUE;
}

// The system keeps a sizable window at least as large as its minimum track
// size (about a hundred pixels wide), which would leave an empty band beside
// a bar wrapped to fewer columns. The window is only ever sized to one of the
// bar's layouts (OnSizing, PlaceAround), so its frame is the only minimum.
LRESULT CMiniDockFrameWnd::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
    LRESULT result = Default();
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    SIZE frame = WindowSizeFor(SIZE{0, 0});
    info->ptMinTrackSize = POINT{frame.cx, frame.cy};
    return result;
}

LRESULT CMiniDockFrameWnd::OnMouseActivate(WPARAM, LPARAM) {
    return MA_NOACTIVATE;
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDown(WPARAM wParam, LPARAM lParam) {
    CDockContext* context = m_pBar ? m_pBar->GetDockContext() : nullptr;
    if (wParam == HTCAPTION && context) {
        POINT pt = {static_cast<short>(LOWORD(lParam)),
                    static_cast<short>(HIWORD(lParam))};
        context->StartDrag(pt);
        return 0;
    }
    return Default();
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDblClk(WPARAM wParam, LPARAM) {
    CDockContext* context = m_pBar ? m_pBar->GetDockContext() : nullptr;
    if (wParam == HTCAPTION && context) {
        context->ToggleDocking();  // may destroy this window
        return 0;
    }
    return Default();
}

LRESULT CMiniDockFrameWnd::OnNcActivate(WPARAM wParam, LPARAM lParam) {
    CDockSite* site = m_pFrame ? m_pFrame->GetDockSite() : nullptr;
    // lParam: the window that takes the activation over, where the system
    // says (0 otherwise; the frame's activation then sets the caption).
    BOOL active = wParam || (site && site->IsOwnWindow(reinterpret_cast<HWND>(lParam)));
    return ::DefWindowProcA(m_hWnd, WM_NCACTIVATE, active, 0);
}

LRESULT CMiniDockFrameWnd::OnActivate(WPARAM wParam, LPARAM lParam) {
    LRESULT result = Default();
    CDockSite* site = m_pFrame ? m_pFrame->GetDockSite() : nullptr;
    if (!site) return result;
    BOOL active = LOWORD(wParam) != WA_INACTIVE ||
                  site->IsOwnWindow(reinterpret_cast<HWND>(lParam));
    site->ShowCaptionsActive(active);
    return result;
}
