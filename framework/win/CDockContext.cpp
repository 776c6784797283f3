/*
 * Runs a bar's drag in a message loop of its own, from the button press to the drop or the cancel.
 * BeginTracking first records where the window stood, where it was grabbed and its size in each
 * possible position. Track then pumps messages and passes pointer moves to Move, which picks a
 * target, works out the rectangle and draws the outline. On release, Drop repeats the same
 * calculation and hands the result to the dock site, so the bar's windows stay put until then.
 */
#include "framework/win/CDockContext.h"

#include <cstdlib>

#include "framework/logic/DockGeometry.h"
#include "framework/win/GeometryWin.h"
#include "framework/win/CControlBar.h"
#include "framework/win/CDockBar.h"
#include "framework/win/CDockSite.h"
#include "framework/win/CMiniDockFrameWnd.h"
#include "framework/win/HandleOwners.h"

namespace {

POINT Offset(POINT a, POINT b) { return POINT{a.x - b.x, a.y - b.y}; }

}  // namespace

RECT CDockContext::PlaceSize(SIZE size, POINT grab, const RECT& from,
                             POINT pt) {
    return ToRECT(DragOutline(ToSize(size), ToPoint(grab), ToRect(from),
                              ToPoint(pt)));
}

HWND CDockContext::OuterWindow() const {
    CMiniDockFrameWnd* mini = m_pBar->GetMiniFrame();
    return m_pBar->IsFloating() && mini ? mini->m_hWnd : m_pBar->m_hWnd;
}

void CDockContext::BeginTracking(POINT ptScreen) {
    m_ptStart = ptScreen;
    ::GetWindowRect(OuterWindow(), &m_rectStart);
    // With the window's corner at (100, 50) and the press at (130, 60) the grab is (30, 10). It
    // needs m_rectStart, so the rectangle is read first.
    m_ptGrab = Offset(ptScreen, POINT{m_rectStart.left, m_rectStart.top});
    m_sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
    m_sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
    // A floating bar keeps the size its window has now.
    if (m_pBar->GetMiniFrame()) {
        m_sizeFloat = SIZE{m_rectStart.right - m_rectStart.left,
                           m_rectStart.bottom - m_rectStart.top};
    } else {
        // The floating window it would get: the last floating width.
        SIZE bar = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        m_sizeFloat = CMiniDockFrameWnd::WindowSizeFor(bar, m_pBar->GetBarStyle());
    }
}

CDockBar* CDockContext::DockBarAt(POINT ptScreen, BOOL bNoDocking) const {
    CDockSite* site = m_pBar->GetDockSite();
    if (bNoDocking || !site) return nullptr;
    return site->CanDock(ptScreen, m_pBar->GetDockStyle(), m_pBar->GetDockBar());
}

RECT CDockContext::RectAt(POINT ptScreen, CDockBar* pDockBar) const {
    if (!pDockBar)
        return PlaceSize(m_sizeFloat, m_ptGrab, m_rectStart, ptScreen);
    SIZE size = pDockBar->IsHorz() ? m_sizeHorz : m_sizeVert;
    return PlaceSize(size, m_ptGrab, m_rectStart, ptScreen);
}

void CDockContext::DrawOutline(const RECT* pRect, BOOL bThick) {
    WindowDC dc(GetDesktopWindow(), nullptr,
                DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!dc) return;
    HDC hDC = dc.Get();
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA,
                                    0x5555, 0xAAAA, 0x5555, 0xAAAA};
    OwnedBitmap bits(CreateBitmap(8, 8, 1, 1, pattern));
    OwnedBrush brush(CreatePatternBrush(bits.Get()));
    SelectGuard select(hDC, brush.Get());
    // PATINVERT flips pixels, so drawing the same frame twice restores the screen. The upright
    // sides leave out the corners, since a pixel flipped twice in one pass would vanish from the
    // outline.
    auto frame = [hDC](const RECT& r, int t) {
        int w = r.right - r.left, h = r.bottom - r.top;
        PatBlt(hDC, r.left, r.top, w, t, PATINVERT);
        PatBlt(hDC, r.left, r.bottom - t, w, t, PATINVERT);
        PatBlt(hDC, r.left, r.top + t, t, h - 2 * t, PATINVERT);
        PatBlt(hDC, r.right - t, r.top + t, t, h - 2 * t, PATINVERT);
    };
    // The old frame has to be redrawn with its own rectangle and thickness, or traces of it stay
    // on the screen.
    if (m_bDrawn) frame(m_rectDrawn, m_bDrawnThick ? 3 : 1);  // erase
    m_bDrawn = pRect != nullptr;
    if (pRect) {
        m_rectDrawn = *pRect;
        m_bDrawnThick = bThick;
        frame(m_rectDrawn, bThick ? 3 : 1);
    }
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
    // The outline is thick where the bar would float and thin where it would dock.
    DrawOutline(&r, target == nullptr);
}

BOOL CDockContext::Track() {
    HWND capture = OuterWindow();
    SetCapture(capture);
    POINT last = m_ptStart;
    BOOL drop = FALSE;
    for (;;) {
        MSG msg;
        // When another window takes the capture the drag ends with drop still FALSE, which counts
        // as a cancel.
        if (GetCapture() != capture) break;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // WM_QUIT was taken out of the queue here, so it is posted again for the outer message
            // loop to end on.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        BOOL noDock = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        // A case that breaks reaches the break after the switch and ends the drag; one that
        // continues goes on to the next message.
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            last = msg.pt;
            Move(last, noDock);
            continue;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            last = msg.pt;
            // A release before the pointer really moved is a plain click and drops nothing.
            drop = m_bDragging;
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE) break;
            // Ctrl changes the target without a pointer move, so the outline is worked out again
            // at the last point.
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
    // Erased before Drop moves windows: flipping the pixels back works only while the screen
    // beneath is unchanged.
    DrawOutline(nullptr, FALSE);
    if (GetCapture() == capture) ReleaseCapture();
    if (drop) Drop(last, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
    return drop;
}

void CDockContext::StartDrag(POINT ptScreen) {
    if (!m_pBar->GetDockSite()) return;
    m_bDragging = FALSE;
    m_bDrawn = FALSE;
    BeginTracking(ptScreen);
    Track();
}

void CDockContext::Drop(POINT ptScreen, BOOL bNoDocking) {
    CDockSite* site = m_pBar->GetDockSite();
    if (!site) return;
    CDockBar* target = DockBarAt(ptScreen, bNoDocking);
    RECT r = RectAt(ptScreen, target);
    if (target)
        site->DockControlBar(m_pBar, target, &r);
    else
        site->FloatControlBar(m_pBar, POINT{r.left, r.top}, CBRS_ALIGN_TOP);
    m_bDragging = FALSE;
}

void CDockContext::ToggleDocking() {
    if (CDockSite* site = m_pBar->GetDockSite()) site->ToggleDocking(m_pBar);
}
