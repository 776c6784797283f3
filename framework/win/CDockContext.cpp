#include "framework/win/CDockContext.h"

#include "framework/win/CControlBar.h"
#include "framework/win/CDockBar.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CMiniDockFrameWnd.h"

namespace {

POINT Offset(POINT a, POINT b) { return POINT{a.x - b.x, a.y - b.y}; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

RECT CDockContext::PlaceSize(SIZE size, POINT grab, const RECT& from,
                             POINT pt) {
    // Keep the pointer at the same place inside the outline, as far as the
    // new shape allows.
    int w = from.right - from.left, h = from.bottom - from.top;
    int gx = w > 0 ? grab.x * size.cx / w : 0;
    int gy = h > 0 ? grab.y * size.cy / h : 0;
    if (size.cx >= w) gx = grab.x;
    if (size.cy >= h) gy = grab.y;
    gx = Clamp(gx, 0, size.cx > 0 ? size.cx - 1 : 0);
    gy = Clamp(gy, 0, size.cy > 0 ? size.cy - 1 : 0);
    return RECT{pt.x - gx, pt.y - gy, pt.x - gx + size.cx, pt.y - gy + size.cy};
}

void CDockContext::BeginTracking(POINT ptScreen) {
    m_ptStart = ptScreen;
    HWND outer = m_pBar->IsFloating() && m_pBar->m_pMiniFrame
                     ? m_pBar->m_pMiniFrame->m_hWnd
                     : m_pBar->m_hWnd;
    ::GetWindowRect(outer, &m_rectStart);
    m_ptGrab = Offset(ptScreen, POINT{m_rectStart.left, m_rectStart.top});
    m_sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
    m_sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
    if (m_pBar->m_pMiniFrame) {
        m_sizeFloat = SIZE{m_rectStart.right - m_rectStart.left,
                           m_rectStart.bottom - m_rectStart.top};
    } else {
        // The floating window it would get: the last floating width.
        SIZE bar = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        RECT r = {0, 0, bar.cx, bar.cy};
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        if (m_pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC) style |= WS_THICKFRAME;
        AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE);
        m_sizeFloat = SIZE{r.right - r.left, r.bottom - r.top};
    }
}

CDockBar* CDockContext::DockBarAt(POINT ptScreen, BOOL bNoDocking) const {
    if (bNoDocking || !m_pBar->m_pDockSite) return nullptr;
    return m_pBar->m_pDockSite->CanDock(ptScreen, m_pBar->GetDockStyle(),
                                        m_pBar->m_pDockBar);
}

RECT CDockContext::RectAt(POINT ptScreen, CDockBar* pDockBar) const {
    if (!pDockBar)
        return PlaceSize(m_sizeFloat, m_ptGrab, m_rectStart, ptScreen);
    SIZE size = pDockBar->IsHorz() ? m_sizeHorz : m_sizeVert;
    return PlaceSize(size, m_ptGrab, m_rectStart, ptScreen);
}

void CDockContext::DrawOutline(const RECT* pRect, BOOL bThick) {
    HWND desktop = GetDesktopWindow();
    HDC hDC = GetDCEx(desktop, nullptr,
                      DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!hDC) return;
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA,
                                    0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH brush = CreatePatternBrush(bits);
    HGDIOBJ old = SelectObject(hDC, brush);
    auto frame = [hDC](const RECT& r, int t) {
        int w = r.right - r.left, h = r.bottom - r.top;
        PatBlt(hDC, r.left, r.top, w, t, PATINVERT);
        PatBlt(hDC, r.left, r.bottom - t, w, t, PATINVERT);
        PatBlt(hDC, r.left, r.top + t, t, h - 2 * t, PATINVERT);
        PatBlt(hDC, r.right - t, r.top + t, t, h - 2 * t, PATINVERT);
    };
    if (m_bDrawn) frame(m_rectDrawn, m_bDrawnThick ? 3 : 1);  // erase
    m_bDrawn = pRect != nullptr;
    if (pRect) {
        m_rectDrawn = *pRect;
        m_bDrawnThick = bThick;
        frame(m_rectDrawn, bThick ? 3 : 1);
    }
    SelectObject(hDC, old);
    DeleteObject(brush);
    DeleteObject(bits);
    ReleaseDC(desktop, hDC);
}

void CDockContext::Move(POINT ptScreen, BOOL bNoDocking) {
    if (!m_bDragging) {
        // Nothing happens until the pointer has really moved.
        if (abs(ptScreen.x - m_ptStart.x) < GetSystemMetrics(SM_CXDRAG) &&
            abs(ptScreen.y - m_ptStart.y) < GetSystemMetrics(SM_CYDRAG))
            return;
        m_bDragging = TRUE;
    }
    CDockBar* target = DockBarAt(ptScreen, bNoDocking);
    RECT r = RectAt(ptScreen, target);
    DrawOutline(&r, target == nullptr);
}

BOOL CDockContext::Track() {
    HWND capture = m_pBar->IsFloating() && m_pBar->m_pMiniFrame
                       ? m_pBar->m_pMiniFrame->m_hWnd
                       : m_pBar->m_hWnd;
    SetCapture(capture);
    POINT last = m_ptStart;
    BOOL drop = FALSE;
    for (;;) {
        MSG msg;
        if (GetCapture() != capture) break;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        BOOL noDock = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            last = msg.pt;
            Move(last, noDock);
            continue;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            last = msg.pt;
            drop = m_bDragging;
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE) break;
            if (msg.wParam == VK_CONTROL && m_bDragging) Move(last, noDock);
            continue;
        case WM_RBUTTONDOWN:
            break;
        default:
            DispatchMessageA(&msg);
            continue;
        }
        break;
    }
    DrawOutline(nullptr, FALSE);
    if (GetCapture() == capture) ReleaseCapture();
    if (drop) Drop(last, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
    return drop;
}

void CDockContext::StartDrag(POINT ptScreen) {
    if (!m_pBar->m_pDockSite) return;
    m_bDragging = FALSE;
    m_bDrawn = FALSE;
    BeginTracking(ptScreen);
    Track();
}

void CDockContext::Drop(POINT ptScreen, BOOL bNoDocking) {
    CFrameWnd* frame = m_pBar->m_pDockSite;
    if (!frame) return;
    CDockBar* target = DockBarAt(ptScreen, bNoDocking);
    RECT r = RectAt(ptScreen, target);
    if (target)
        frame->DockControlBar(m_pBar, target, &r);
    else
        frame->FloatControlBar(m_pBar, POINT{r.left, r.top});
    m_bDragging = FALSE;
}

void CDockContext::ToggleDocking() {
    CFrameWnd* frame = m_pBar->m_pDockSite;
    if (!frame) return;
    if (m_pBar->IsFloating()) {
        frame->DockControlBar(m_pBar, m_pBar->m_nLastDockID, nullptr);
    } else {
        RECT r;
        m_pBar->GetWindowRect(&r);
        frame->FloatControlBar(m_pBar, POINT{r.left, r.top});
    }
}
