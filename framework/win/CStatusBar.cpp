/*
 * Wraps the common controls' status window as a control bar of a frame. The texts in m_panes are
 * the master copy: SetPaneText writes both them and the control, and UpdateParts sends them again
 * after it recomputes the pane edges, as OnSize makes it do. During an update pass, OnUpdateCmdUI
 * lets handlers change a copy of a pane's text through CStatusCmdUI and passes on only real
 * changes. Create must come before SetIndicators, since measuring the strings needs the control's
 * window and font.
 */
#include "framework/win/CStatusBar.h"

#include <commctrl.h>

#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/HandleOwners.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

// The status control draws its own frame and size grip.
BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcDefault)
    ON_MESSAGE(WM_NCPAINT, OnNcDefault)
    ON_MESSAGE(WM_NCHITTEST, OnNcDefault)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcDefault)
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcDefault)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseDefault)
END_MESSAGE_MAP()

namespace {

const int kPanePadding = 8;  // text margins and the pane's sunken edge

// The state an update handler gives an indicator pane.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusCmdUI(CString* pText, const CString& indicator)
        : m_pText(pText), m_indicator(indicator) {}
    // Replaces the whole text, so a handler that wants its own text must call SetText after
    // Enable, not before it.
    void Enable(BOOL bOn) override {
        *m_pText = bOn ? m_indicator : CString();
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const char* lpszText) override { *m_pText = lpszText; }

private:
    CString* m_pText;
    CString m_indicator;
};

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    AfxInitBarControls();
    m_dwStyle = dwStyle & 0xFFFF;
    // The low word of dwStyle holds bar styles and is masked off, because the control would read
    // those bits as its own CCS_ and SBARS_ styles. CCS_NOPARENTALIGN and CCS_NORESIZE stop it
    // from placing and sizing itself in the parent.
    DWORD style = (dwStyle & 0xFFFF0000) | CCS_NOPARENTALIGN | CCS_NORESIZE |
                  CCS_NODIVIDER;
    if (pParentWnd && (pParentWnd->GetStyle() & WS_THICKFRAME))
        style |= SBARS_SIZEGRIP;
    RECT none = {0, 0, 0, 0};
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, style, none, pParentWnd,
                        nID))
        return FALSE;
    AttachToFrame(pParentWnd);
    return TRUE;
}

// No insets here: the control's own borders are counted in CalcFixedLayout instead.
RECT CStatusBar::CalcInsets(DWORD) const { return RECT{0, 0, 0, 0}; }

int CStatusBar::TextWidth(const char* text) const {
    WindowDC dc(m_hWnd);
    // Measures with the font the control draws with; a fresh DC has the system font selected,
    // whose widths differ.
    SelectGuard font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc.Get(), text, lstrlenA(text), &size);
    return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    // Built aside and assigned only when complete, so a missing string leaves the old panes in
    // place.
    std::vector<Pane> panes;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane;
        pane.nID = lpIDArray[i];
        if (pane.nID != ID_SEPARATOR) {
            if (!AfxLoadString(pane.nID, pane.strIndicator)) return FALSE;
            pane.cxText = TextWidth(pane.strIndicator);
            pane.strText = pane.strIndicator;
        }
        panes.push_back(pane);
    }
    m_panes = panes;
    UpdateParts();
    for (int i = 0; i < GetCount(); ++i)
        SetPaneText(i, m_panes[i].strText);
    return TRUE;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].nID : 0;
}

int CStatusBar::CommandToIndex(UINT nID) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[i].nID == nID) return i;
    return -1;
}

void CStatusBar::GetItemRect(int nIndex, RECT* lpRect) const {
    *lpRect = RECT{0, 0, 0, 0};
    SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex),
                reinterpret_cast<LPARAM>(lpRect));
}

// Gives 0 for pane 0, whose width depends on the others, and for an index out of range. A string
// 30 pixels wide gives 38.
int CStatusBar::GetPaneWidth(int nIndex) const {
    return nIndex > 0 && nIndex < GetCount() ? m_panes[nIndex].cxText + kPanePadding
                                             : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, const char* lpszText) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    // Stored before it is sent, so that UpdateParts can restore it later. A null text counts as
    // empty.
    m_panes[nIndex].strText = lpszText ? lpszText : "";
    // SB_SETTEXT takes the pane index in the low byte and the drawing type in the bits above it.
    WPARAM how = static_cast<WPARAM>(nIndex) | (nIndex == 0 ? SBT_NOBORDERS : 0);
    return SendMessage(SB_SETTEXTA, how,
                       reinterpret_cast<LPARAM>(m_panes[nIndex].strText.GetString())) != 0;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    CString text;
    if (nIndex < 0 || nIndex >= GetCount()) return text;
    // The low word is the length; the high word holds the drawing type and must be dropped.
    int length = LOWORD(SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(nIndex)));
    char* buf = text.GetBufferSetLength(length);
    SendMessage(SB_GETTEXTA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(buf));
    text.ReleaseBuffer();
    return text;
}

// Indicators are right-aligned at their strings' widths, left of the size
// grip (which sits in the corner, outside every pane); the message line
// takes what is left.
void CStatusBar::UpdateParts() {
    if (!m_hWnd || m_panes.empty()) return;
    RECT client;
    GetClientRect(&client);
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    int x = client.right;
    if (GetStyle() & SBARS_SIZEGRIP) x -= GetSystemMetrics(SM_CXVSCROLL);
    std::vector<int> rights(m_panes.size());
    // Works from the right edge inwards. With a client width of 400, a grip of 17, gaps of 2 and
    // two indicators of 38, the right edges are 383 and 343, and pane 0 ends at 303.
    for (size_t i = m_panes.size() - 1; i > 0; --i) {
        rights[i] = x;
        x -= GetPaneWidth(static_cast<int>(i)) + borders[2];
    }
    rights[0] = x;
    SendMessage(SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
    for (int i = 0; i < GetCount(); ++i) SetPaneText(i, m_panes[i].strText);
}

// A maximised frame can't be resized from its corner: no size grip then.
void CStatusBar::OnSize(UINT, int, int) {
    // The control handles the new size first; the panes are then placed over its result.
    Default();
    HWND frame = ::GetParent(m_hWnd);
    if (frame && (GetWindowLongA(frame, GWL_STYLE) & WS_THICKFRAME)) {
        DWORD grip = IsZoomed(frame) ? 0 : SBARS_SIZEGRIP;
        // Compared first so that an ordinary resize doesn't change the style or repaint the whole
        // bar.
        if ((GetStyle() & SBARS_SIZEGRIP) != grip) {
            ModifyStyle(SBARS_SIZEGRIP, grip);
            Invalidate();
        }
    }
    UpdateParts();
}

SIZE CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    TEXTMETRICA tm = {};
    {
        WindowDC dc(m_hWnd);
        SelectGuard font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
        GetTextMetricsA(dc.Get(), &tm);
    }
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // With a text height of 13, vertical borders of 2 and a system border of 1 this gives 13 + 4 +
    // 2 + 2 = 21. Small fonts still get 18.
    int height = tm.tmHeight + 2 * borders[1] + 2 * GetSystemMetrics(SM_CYBORDER) + 2;
    if (height < 18) height = 18;
    return SIZE{32767, height};
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    for (int i = 0; i < GetCount(); ++i) {
        Pane& pane = m_panes[i];
        if (pane.nID == ID_SEPARATOR) continue;
        // Handlers work on a copy that starts as the current text, so a pane no handler touches
        // stays as it is, and the control is redrawn only when the text differs.
        CString text = pane.strText;
        CStatusCmdUI state(&text, pane.strIndicator);
        state.m_nID = pane.nID;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nIndexMax = static_cast<UINT>(GetCount());
        state.DoUpdate(pTarget, FALSE);
        if (text != pane.strText) SetPaneText(i, text);
    }
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    // Before SetIndicators there is no pane 0 to hold the message, so the control keeps the text
    // itself.
    if (m_panes.empty()) return Default();
    return SetPaneText(0, reinterpret_cast<const char*>(lParam));
}

LRESULT CStatusBar::OnNcDefault(WPARAM, LPARAM) { return Default(); }

LRESULT CStatusBar::OnEraseDefault(WPARAM, LPARAM) { return Default(); }
