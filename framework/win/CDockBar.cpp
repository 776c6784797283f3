/*
 * Keeps the ordered list of bars docked along one edge and stacks the visible ones side by side in
 * the strip. The list holds plain pointers: InsertBar and RemoveBar touch only the list, while the
 * dock site reparents the windows and records the new place in each bar. CalcFixedLayout adds up
 * the room the rows need, and a change of the strip's size brings WM_SIZE, which runs LayoutBars.
 */
#include "framework/win/CDockBar.h"

#include "framework/win/CBarHost.h"
#include "framework/win/CDockSite.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CDockBar::Create(CBarHost* pFrame, DWORD dwStyle, UINT nID) {
    m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
    const char* cls = RegisterFrameworkClass(
        0, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE),
        nullptr);
    RECT none = {0, 0, 0, 0};
    if (!CreateEx(0, cls, nullptr,
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  none, pFrame->GetHostWnd(), nID))
        return FALSE;  // gone, see PostNcDestroy
    pFrame->AddControlBar(this);
    return TRUE;
}

RECT CDockBar::CalcInsets(DWORD) const { return RECT{0, 0, 0, 0}; }

void CDockBar::PostNcDestroy() {
    // The site is told while m_bars is still filled: it walks that list to clear each bar's
    // pointer to this dock bar.
    if (CDockSite* site = GetDockSite()) site->DockBarGone(this);
    m_bars.clear();
    CControlBar::PostNcDestroy();
    delete this;
}

size_t CDockBar::InsertIndex(const RECT& r) const {
    BOOL horz = IsHorz();
    POINT mid = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    for (size_t i = 0; i < m_bars.size(); ++i) {
        if (!m_bars[i]->IsVisible()) continue;
        RECT b;
        m_bars[i]->GetWindowRect(&b);
        // The drop goes before the first visible bar whose middle lies beyond its own. With rows
        // at 0-30 and 30-60, a middle at y = 40 passes 15 and stops at 45, so the index is 1.
        if (horz ? mid.y < (b.top + b.bottom) / 2 : mid.x < (b.left + b.right) / 2)
            return i;
    }
    return m_bars.size();
}

void CDockBar::InsertBar(CControlBar* pBar, size_t nIndex) {
    // Taking it off first keeps a bar from being listed twice. The list may then be shorter than
    // the caller's index, hence the clamp.
    RemoveBar(pBar);
    if (nIndex > m_bars.size()) nIndex = m_bars.size();
    m_bars.insert(m_bars.begin() + static_cast<std::ptrdiff_t>(nIndex), pBar);
}

BOOL CDockBar::RemoveBar(CControlBar* pBar) {
    for (auto it = m_bars.begin(); it != m_bars.end(); ++it)
        if (*it == pBar) {
            m_bars.erase(it);
            return TRUE;
        }
    return FALSE;
}

DockEdge CDockBar::GetEdge() const {
    switch (m_dwStyle & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_BOTTOM: return DockEdge::Bottom;
    case CBRS_ALIGN_LEFT: return DockEdge::Left;
    case CBRS_ALIGN_RIGHT: return DockEdge::Right;
    default: return DockEdge::Top;
    }
}

DWORD CDockBar::BarStyleOnIt() const {
    DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    DWORD border = align == CBRS_ALIGN_TOP      ? CBRS_BORDER_BOTTOM
                   : align == CBRS_ALIGN_BOTTOM ? CBRS_BORDER_TOP
                   : align == CBRS_ALIGN_LEFT   ? CBRS_BORDER_RIGHT
                                                : CBRS_BORDER_LEFT;
    return align | border;
}

SIZE CDockBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    SIZE total = {0, 0};
    for (CControlBar* bar : m_bars) {
        if (!bar->IsVisible()) continue;
        SIZE s = bar->CalcFixedLayout(FALSE, bHorz);
        if (bHorz) {
            // Heights add up and the widest bar sets the width: 200x30 and 300x26 need 300x56.
            total.cy += s.cy;
            if (s.cx > total.cx) total.cx = s.cx;
        } else {
            total.cx += s.cx;
            if (s.cy > total.cy) total.cy = s.cy;
        }
    }
    return total;
}

void CDockBar::LayoutBars() {
    BOOL horz = IsHorz();
    RECT client;
    GetClientRect(&client);
    int at = 0;
    for (CControlBar* bar : m_bars) {
        if (!bar->IsVisible()) continue;
        SIZE s = bar->CalcFixedLayout(FALSE, horz);
        // Each bar has its row to itself, across the whole edge.
        if (horz) {
            ::MoveWindow(bar->m_hWnd, 0, at, client.right, s.cy, TRUE);
            at += s.cy;
        } else {
            ::MoveWindow(bar->m_hWnd, at, 0, s.cx, client.bottom, TRUE);
            at += s.cx;
        }
    }
}

void CDockBar::OnSize(UINT, int, int) { LayoutBars(); }
