/*
 * Moves bars between the dock bars along the frame's edges and floating windows of their own. Each
 * move changes three things together: the dock bar's list, the parent of the bar's window, and the
 * bar's m_place, which records where it is now and where it last was. Dock bars are made on
 * demand, and CanDock picks the one under a dragged pointer. The Gone methods clear the pointers
 * in m_place when one of these windows goes away, and the caption methods draw the frame and its
 * floating windows as active or inactive together.
 */
#include "framework/win/CDockSite.h"

#include "framework/logic/DockGeometry.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/GeometryWin.h"
#include "framework/win/CBarHost.h"
#include "framework/win/CControlBar.h"
#include "framework/win/CDockBar.h"
#include "framework/win/CMiniDockFrameWnd.h"

namespace {
// The dock bars in the order the layout places them and docking tries them.
const UINT kDockBarIds[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM,
                            AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
// Entry i belongs to entry i of kDockBarIds, so both tables must keep the same order and length;
// the loops below count to 4.
const DWORD kDockBarAligns[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM,
                                CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
}  // namespace

HWND CDockSite::FrameWindow() const {
    return m_pFrame->GetHostWnd()->m_hWnd;
}

void CDockSite::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY;
}

// True only when a dock bar was made by this call, which tells CanDock whether a new layout is
// due.
bool CDockSite::MakeDockBar(size_t index) {
    if (!(m_dwDockStyle & kDockBarAligns[index]) || GetDockBar(kDockBarIds[index]))
        return false;
    // It deletes itself with its window, or at once if none is made.
    return (new CDockBar)->Create(m_pFrame, kDockBarAligns[index], kDockBarIds[index]) != FALSE;
}

CDockBar* CDockSite::EnsureDockBar(size_t index) {
    if (!(m_dwDockStyle & kDockBarAligns[index])) return nullptr;
    // The enabled edges before it are made too, so that the frame gets its dock bars in table
    // order: asking for the left one (2) first makes top (0) and bottom (1).
    for (size_t i = 0; i <= index; ++i) MakeDockBar(i);
    return GetDockBar(kDockBarIds[index]);
}

CDockBar* CDockSite::GetDockBar(UINT nDockBarID) const {
    return dynamic_cast<CDockBar*>(m_pFrame->GetControlBar(nDockBarID));
}

void CDockSite::DockControlBar(CControlBar* pBar, CDockBar* pDockBar,
                               const RECT* lpRect) {
    // Without a given dock bar, the first edge in table order that both the bar and the site allow
    // is taken; with none, the bar stays where it is.
    for (size_t i = 0; i < 4 && !pDockBar; ++i)
        if (pBar->GetDockStyle() & kDockBarAligns[i]) pDockBar = EnsureDockBar(i);
    if (!pDockBar) return;
    // Read now, while the floating window still exists; it is destroyed further down.
    RememberFloatingPlace(pBar);
    CControlBar::DockPlace& place = pBar->m_place;
    // Off its old list before InsertIndex runs, so that a bar moved within one dock bar is not
    // measured against itself.
    if (place.pDockBar) place.pDockBar->RemoveBar(pBar);
    size_t at = lpRect ? pDockBar->InsertIndex(*lpRect) : pDockBar->GetBars().size();
    pDockBar->InsertBar(pBar, at);
    place.pDockBar = pDockBar;
    place.nLastDockID = static_cast<UINT>(pDockBar->GetDlgCtrlID());

    DWORD style = (pBar->GetBarStyle() &
                   ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING)) |
                  pDockBar->BarStyleOnIt();
    if (::GetParent(pBar->m_hWnd) != pDockBar->m_hWnd) {
        // Hidden while it moves, so it never shows at a stale place.
        BOOL visible = pBar->IsVisible();
        if (visible) pBar->ShowWindow(SW_HIDE);
        ::SetParent(pBar->m_hWnd, pDockBar->m_hWnd);
        pBar->SetBarStyle(style);
        if (visible) pBar->ShowWindow(SW_SHOWNA);
    } else {
        pBar->SetBarStyle(style);
    }
    CMiniDockFrameWnd* mini = place.pMiniFrame;
    // The pointer is cleared before the window is destroyed, so code run by the destruction no
    // longer finds it. The bar has its new parent by now; as a child of the floating window it
    // would be destroyed along with it.
    place.pMiniFrame = nullptr;
    if (mini) mini->DestroyWindow();
    m_pFrame->RecalcLayout();
}

void CDockSite::DockControlBar(CControlBar* pBar, UINT nDockBarID,
                               const RECT* lpRect) {
    CDockBar* dock = nullptr;
    // An unknown ID, or an edge the bar may not use, leaves dock null, and the other overload then
    // chooses an edge.
    for (size_t i = 0; i < 4; ++i)
        if (kDockBarIds[i] == nDockBarID && (pBar->GetDockStyle() & kDockBarAligns[i]))
            dock = EnsureDockBar(i);
    DockControlBar(pBar, dock, lpRect);
}

void CDockSite::FloatControlBar(CControlBar* pBar, POINT ptScreen, DWORD dwStyle) {
    CControlBar::DockPlace& place = pBar->m_place;
    if (CMiniDockFrameWnd* mini = place.pMiniFrame) {
        // A bar that already floats is only moved; dwStyle plays no part.
        mini->PlaceAround(ptScreen);
        RememberFloatingPlace(pBar);
        return;
    }
    auto* mini = new CMiniDockFrameWnd;
    // Made before anything of the bar changes, so a failure leaves it docked as it was.
    if (!mini->Create(m_pFrame, pBar)) return;  // it has deleted itself
    BOOL visible = pBar->IsVisible();
    if (visible) pBar->ShowWindow(SW_HIDE);
    if (place.pDockBar) place.pDockBar->RemoveBar(pBar);
    place.pDockBar = nullptr;
    ::SetParent(pBar->m_hWnd, mini->m_hWnd);
    place.pMiniFrame = mini;
    pBar->SetBarStyle((pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) |
                      CBRS_FLOATING | (dwStyle & CBRS_ALIGN_ANY));
    mini->PlaceAround(ptScreen);
    RememberFloatingPlace(pBar);
    if (visible) {
        pBar->ShowWindow(SW_SHOWNA);
        mini->ShowWindow(SW_SHOWNA);
        SyncCaptions();
    }
    m_pFrame->RecalcLayout();
}

void CDockSite::ToggleDocking(CControlBar* pBar) {
    if (pBar->IsFloating())
        DockControlBar(pBar, pBar->m_place.nLastDockID, nullptr);
    else
        FloatControlBar(pBar, FloatingPlaceFor(pBar), CBRS_ALIGN_TOP);
}

void CDockSite::ShowFloatingWindow(CControlBar* pBar, BOOL bShow) {
    if (CMiniDockFrameWnd* mini = pBar->m_place.pMiniFrame) {
        mini->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
        if (bShow) SyncCaptions();
    }
}

POINT CDockSite::FloatingPlaceFor(CControlBar* pBar) const {
    FloatRequest request;
    RECT docked;
    pBar->GetWindowRect(&docked);
    request.docked = ToRect(docked);
    if (CDockBar* dock = pBar->m_place.pDockBar) request.edge = dock->GetEdge();
    SIZE bar = pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    request.window = ToSize(CMiniDockFrameWnd::WindowSizeFor(bar, pBar->GetBarStyle()));
    request.hasLastPlace = pBar->m_place.hasFloated;
    request.lastPlace = ToPoint(pBar->m_place.ptLastFloat);
    // A visible status bar is passed on as an area for the new window to avoid.
    CControlBar* status = m_pFrame->GetControlBar(AFX_IDW_STATUS_BAR);
    if (status && status->IsVisible()) {
        RECT r;
        status->GetWindowRect(&r);
        request.avoid = ToRect(r);
    }
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromWindow(FrameWindow(), MONITOR_DEFAULTTONEAREST),
                        &monitor))
        request.workArea = ToRect(monitor.rcWork);
    return ToPOINT(FloatingPlace(request));
}

void CDockSite::RememberFloatingPlace(CControlBar* pBar) {
    CMiniDockFrameWnd* mini = pBar->m_place.pMiniFrame;
    // A docked bar has no floating window to read, so its last remembered place stays.
    if (!mini || !mini->m_hWnd) return;
    RECT r;
    mini->GetWindowRect(&r);
    pBar->m_place.ptLastFloat = POINT{r.left, r.top};
    pBar->m_place.hasFloated = true;
}

RECT CDockSite::GetDockZone(CDockBar* pDockBar) const {
    RECT r;
    pDockBar->GetWindowRect(&r);
    return ToRECT(DockZone(ToRect(r), pDockBar->GetEdge()));
}

CDockBar* CDockSite::CanDock(POINT ptScreen, DWORD dwDockStyle,
                             CDockBar* pCurrent) {
    // Every edge's zone counts: the dock bars not made yet are made now,
    // empty along their edges.
    bool made = false;
    // MakeDockBar stands first in the expression: with made in front, the first success would skip
    // the remaining edges.
    for (size_t i = 0; i < 4; ++i) made = MakeDockBar(i) || made;
    if (made) m_pFrame->RecalcLayout();
    // Candidate 0 is the bar's own dock bar, then the others in order.
    std::vector<CDockBar*> bars = {pCurrent};
    for (UINT id : kDockBarIds) bars.push_back(GetDockBar(id));
    std::vector<DockCandidate> candidates;
    for (CDockBar* dock : bars) {
        DockCandidate c;
        // A missing dock bar stays in as a candidate that is not allowed, so that the chosen index
        // fits both bars and candidates.
        c.allowed = dock && (dock->GetBarStyle() & dwDockStyle & CBRS_ALIGN_ANY);
        if (c.allowed) c.zone = ToRect(GetDockZone(dock));
        candidates.push_back(c);
    }
    int chosen = ChooseDockBar(candidates, 0, ToPoint(ptScreen));
    return chosen < 0 ? nullptr : bars[static_cast<size_t>(chosen)];
}

std::vector<CMiniDockFrameWnd*> CDockSite::FloatingWindows() const {
    std::vector<CMiniDockFrameWnd*> windows;
    for (CControlBar* bar : m_pFrame->GetControlBars())
        if (CMiniDockFrameWnd* mini = bar->m_place.pMiniFrame)
            if (mini->m_hWnd) windows.push_back(mini);
    return windows;
}

BOOL CDockSite::IsOwnWindow(HWND hWnd) const {
    if (!hWnd) return FALSE;
    if (hWnd == FrameWindow()) return TRUE;
    for (CMiniDockFrameWnd* mini : FloatingWindows())
        if (mini->m_hWnd == hWnd) return TRUE;
    return FALSE;
}

void CDockSite::ShowCaptionsActive(BOOL bActive) const {
    // The default handling only draws the caption (and keeps the state it
    // is drawn in); it changes no activation.
    if (HWND frame = FrameWindow()) ::DefWindowProcA(frame, WM_NCACTIVATE, bActive, 0);
    for (CMiniDockFrameWnd* mini : FloatingWindows())
        ::DefWindowProcA(mini->m_hWnd, WM_NCACTIVATE, bActive, 0);
}

void CDockSite::SyncCaptions() const {
    // GetActiveWindow knows only this thread's windows and gives null when another program is
    // active; all the captions are then drawn inactive.
    ShowCaptionsActive(IsOwnWindow(::GetActiveWindow()));
}

void CDockSite::RaiseFloatingWindows() const {
    for (CMiniDockFrameWnd* mini : FloatingWindows())
        if (mini->IsWindowVisible())
            ::SetWindowPos(mini->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CDockSite::BarGone(CControlBar* pBar) {
    if (CDockBar* dock = pBar->m_place.pDockBar) dock->RemoveBar(pBar);
    pBar->m_place.pDockBar = nullptr;
    pBar->m_place.pMiniFrame = nullptr;
}

void CDockSite::DockBarGone(CDockBar* pDockBar) {
    // Only the bars' places change here, not the list being walked; the dock bar empties that
    // itself afterwards. nLastDockID stays, so the edge is still known.
    for (CControlBar* bar : pDockBar->GetBars())
        if (bar->m_place.pDockBar == pDockBar) bar->m_place.pDockBar = nullptr;
}

void CDockSite::MiniFrameGone(CMiniDockFrameWnd* pMiniFrame) {
    // After DockControlBar no bar matches, since it cleared the pointer before destroying the
    // window.
    for (CControlBar* bar : m_pFrame->GetControlBars())
        if (bar->m_place.pMiniFrame == pMiniFrame) bar->m_place.pMiniFrame = nullptr;
}
