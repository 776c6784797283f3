// The status bar along the bottom of a frame: pane 0 is the message line
// (it stretches and has no border; WM_SETTEXT sets it), the other panes are
// indicators as wide as their strings, shown while their update handler
// enables them and blank (at the same width) otherwise.
#pragma once

#include <vector>

#include "framework/core/CString.h"
#include "framework/win/CControlBar.h"

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar() = default;
    ~CStatusBar() override = default;

    BOOL Create(CWnd* pParentWnd,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; ID_SEPARATOR is a pane without a string. Every other
    // id's string is loaded and sizes its pane; FALSE when one is missing.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    // The pane's rectangle in client coordinates.
    void GetItemRect(int nIndex, RECT* lpRect) const;
    BOOL SetPaneText(int nIndex, const char* lpszText);
    CString GetPaneText(int nIndex) const;
    // The pane's width: its string's, whatever it shows now.
    int GetPaneWidth(int nIndex) const;

    SIZE CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;

    DECLARE_MESSAGE_MAP()

protected:
    struct Pane {
        UINT nID = 0;
        CString strText;     // what it shows
        CString strIndicator;  // its string: what it shows when enabled
        int cxText = 0;
    };

    RECT CalcInsets(DWORD dwStyle) const override;
    int TextWidth(const char* text) const;
    void UpdateParts();
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcDefault(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseDefault(WPARAM wParam, LPARAM lParam);

    std::vector<Pane> m_panes;
};
