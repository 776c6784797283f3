// The strip along one edge of a frame that holds its docked bars, one row
// (or, on the left and right, one column) per bar. An empty dock bar takes
// no room.
#pragma once

#include <vector>

#include "framework/win/CControlBar.h"

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    CDockBar() = default;
    ~CDockBar() override = default;

    // A child of the frame along the edge of dwStyle (CBRS_ALIGN_*).
    BOOL Create(CFrameWnd* pFrame, DWORD dwStyle, UINT nID);

    // Takes pBar in (out of wherever it was); a screen rectangle puts it in
    // the row under it, else it goes after the last row.
    void DockControlBar(CControlBar* pBar, const RECT* lpRect = nullptr);
    // Lets go of pBar; TRUE when it was here.
    BOOL RemoveBar(CControlBar* pBar);
    const std::vector<CControlBar*>& GetBars() const { return m_bars; }
    int GetVisibleCount() const;

    SIZE CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Places the docked bars in their rows.
    void LayoutBars();

    DECLARE_MESSAGE_MAP()

protected:
    RECT CalcInsets(DWORD dwStyle) const override;
    void PostNcDestroy() override;
    void OnSize(UINT nType, int cx, int cy);
    // Where pBar goes for a drop at screen rectangle r.
    size_t InsertIndex(const RECT& r) const;

    std::vector<CControlBar*> m_bars;
    BOOL m_bAutoDelete = FALSE;  // set once the window exists
};
