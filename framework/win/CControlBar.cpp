/*
 * Gives control bars their frame, grip and link to the host window. AttachToFrame looks for the
 * host and adds the bar to it; the dock site is then reached through m_pOwnerFrame. CalcInsets is
 * the one source for the space around the items, used for sizing, the client area and painting, so
 * these must stay in step. Hit testing reports everything outside the client area as border, which
 * turns presses there into the non-client mouse messages that start a drag or toggle docking.
 */
#include "framework/win/CControlBar.h"

#include <commctrl.h>

#include "framework/win/CBarHost.h"
#include "framework/win/CDockBar.h"
#include "framework/win/CDockContext.h"
#include "framework/win/CDockSite.h"
#include "framework/win/HandleOwners.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

namespace {
const int kGripWidth = 8;   // the two ridges of a docked bar's grip
const int kPadding = 2;
const int kBorderLine = 2;  // an etched line
}  // namespace

void AfxInitBarControls() {
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    done = true;
}

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    // PostNcDestroy clears the pointer, so this removes only a bar that is still registered with
    // its host.
    if (m_pOwnerFrame) m_pOwnerFrame->RemoveControlBar(this);
}

CDockSite* CControlBar::GetDockSite() const {
    return m_pOwnerFrame ? m_pOwnerFrame->GetDockSite() : nullptr;
}

void CControlBar::AttachToFrame(CWnd* pParentWnd) {
    if (CBarHost* host = CBarHost::FromWnd(pParentWnd)) host->AddControlBar(this);
}

void CControlBar::SetBarStyle(DWORD dwStyle) {
    DWORD old = m_dwStyle;
    // Stored before SetWindowPos, because SWP_FRAMECHANGED has the frame measured again during
    // that call.
    m_dwStyle = dwStyle;
    // Alignment and borders change the frame drawn around the items.
    if (m_hWnd && ((old ^ dwStyle) & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY |
                                      CBRS_FLOATING)))
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                         SWP_FRAMECHANGED);
}

BOOL CControlBar::IsVisible() const {
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

// A floating bar counts as horizontal whatever its alignment bits say.
BOOL CControlBar::IsHorz() const {
    return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0 ||
           IsFloating();
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    // An existing context is kept when only the allowed sides change; a style without any side
    // drops it, and the bar can no longer be dragged.
    if (m_dwDockStyle && !m_pDockContext)
        m_pDockContext.reset(new CDockContext(this));
    else if (!m_dwDockStyle)
        m_pDockContext.reset();
}

// Padding, plus a line for each bordered side, plus the grip at the leading end of a dockable bar.
// A docked horizontal bar with just a top border gets left 2 + 8 = 10, top 2 + 2 = 4, right 2 and
// bottom 2. A floating one gets the padding alone.
RECT CControlBar::CalcInsets(DWORD dwStyle) const {
    RECT r = {kPadding, kPadding, kPadding, kPadding};
    if (dwStyle & CBRS_FLOATING) return r;
    if (dwStyle & CBRS_BORDER_LEFT) r.left += kBorderLine;
    if (dwStyle & CBRS_BORDER_TOP) r.top += kBorderLine;
    if (dwStyle & CBRS_BORDER_RIGHT) r.right += kBorderLine;
    if (dwStyle & CBRS_BORDER_BOTTOM) r.bottom += kBorderLine;
    if (m_dwDockStyle) {
        if ((dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0)
            r.left += kGripWidth;
        else
            r.top += kGripWidth;
    }
    return r;
}

SIZE CControlBar::AddInsets(SIZE inside, DWORD dwStyle) const {
    RECT in = CalcInsets(dwStyle);
    return SIZE{inside.cx + in.left + in.right, inside.cy + in.top + in.bottom};
}

// By default a bar keeps its present window size, whatever layout is asked for.
SIZE CControlBar::CalcFixedLayout(BOOL, BOOL) {
    RECT r;
    GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

SIZE CControlBar::CalcDynamicLayout(int, DWORD dwMode) {
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CControlBar::PostNcDestroy() {
    // Must come before m_pOwnerFrame is cleared, since GetDockSite goes through it.
    if (CDockSite* site = GetDockSite()) site->BarGone(this);
    m_place = DockPlace();
    if (m_pOwnerFrame) m_pOwnerFrame->RemoveControlBar(this);
    m_pOwnerFrame = nullptr;
}

LRESULT CControlBar::OnNcCalcSize(WPARAM, LPARAM lParam) {
    RECT in = CalcInsets();
    auto* r = reinterpret_cast<RECT*>(lParam);  // the first rectangle either way
    r->left += in.left;
    r->top += in.top;
    r->right -= in.right;
    r->bottom -= in.bottom;
    // A window smaller than its insets gets an empty client area rather than an inverted one.
    if (r->right < r->left) r->right = r->left;
    if (r->bottom < r->top) r->bottom = r->top;
    return 0;
}

void CControlBar::DrawBorders(HDC hDC, RECT rect) {
    if (IsFloating()) return;
    UINT sides = 0;
    if (m_dwStyle & CBRS_BORDER_LEFT) sides |= BF_LEFT;
    if (m_dwStyle & CBRS_BORDER_TOP) sides |= BF_TOP;
    if (m_dwStyle & CBRS_BORDER_RIGHT) sides |= BF_RIGHT;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) sides |= BF_BOTTOM;
    if (sides) DrawEdge(hDC, &rect, EDGE_ETCHED, sides);
    if (!m_dwDockStyle) return;
    RECT in = CalcInsets();
    // Two raised ridges across the bar: where it is taken to be dragged.
    for (int i = 0; i < 2; ++i) {
        RECT grip;
        if (IsHorz()) {
            // The ridges are 3 pixels wide and lie side by side: without a left border they start
            // at 2 and 5 and end at 8, inside the left inset of 10.
            int x = rect.left + kPadding + i * 3 +
                    ((m_dwStyle & CBRS_BORDER_LEFT) ? kBorderLine : 0);
            grip = {x, rect.top + in.top, x + 3, rect.bottom - in.bottom};
        } else {
            int y = rect.top + kPadding + i * 3 +
                    ((m_dwStyle & CBRS_BORDER_TOP) ? kBorderLine : 0);
            grip = {rect.left + in.left, y, rect.right - in.right, y + 3};
        }
        DrawEdge(hDC, &grip, BDR_RAISEDINNER, BF_RECT);
    }
}

LRESULT CControlBar::OnNcPaint(WPARAM, LPARAM) {
    RECT window, client;
    GetWindowRect(&window);
    ::GetClientRect(m_hWnd, &client);
    // Both rectangles go from screen to window coordinates, because a window DC has its origin at
    // the window's corner, not the client area's.
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    // The whole window's DC, clipped as the window's styles say (what
    // GetWindowDC gives).
    DWORD clip = (GetStyle() & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0;
    WindowDC dc(m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | clip);
    if (!dc) return 0;
    // Keeps the fill and the borders off the client area, which is painted separately.
    ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
    FillRect(dc.Get(), &window, GetSysColorBrush(COLOR_BTNFACE));
    DrawBorders(dc.Get(), window);
    return 0;
}

LRESULT CControlBar::OnNcHitTest(WPARAM, LPARAM lParam) {
    POINT pt = {static_cast<short>(LOWORD(lParam)),
                static_cast<short>(HIWORD(lParam))};
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // HTBORDER covers padding, lines and grip alike, so a press on any of them can start a drag.
    return PtInRect(&client, pt) ? HTCLIENT : HTBORDER;
}

LRESULT CControlBar::OnNcLButtonDown(WPARAM, LPARAM lParam) {
    POINT pt = {static_cast<short>(LOWORD(lParam)),
                static_cast<short>(HIWORD(lParam))};
    // A floating bar does not start a drag here, yet a double click below toggles docking in
    // either state.
    if (m_pDockContext && !IsFloating()) m_pDockContext->StartDrag(pt);
    return 0;
}

LRESULT CControlBar::OnNcLButtonDblClk(WPARAM, LPARAM) {
    if (m_pDockContext) m_pDockContext->ToggleDocking();
    return 0;
}

LRESULT CControlBar::OnEraseBackground(WPARAM wParam, LPARAM) {
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
    // Tells the system that the background is done, so it does not erase again.
    return TRUE;
}
