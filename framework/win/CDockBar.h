// The strip along one edge of a frame that holds its docked bars, one row
// (or, on the left and right, one column) per bar. An empty dock bar takes
// no room.
#pragma once

#include <vector>

#include "framework/logic/DockGeometry.h"
#include "framework/win/CControlBar.h"

class CBarHost;

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    CDockBar() = default;
    ~CDockBar() override = default;

    // A child of the frame along the edge of dwStyle (CBRS_ALIGN_*).
    BOOL Create(CBarHost* pFrame, DWORD dwStyle, UINT nID);

    // The list of the bars docked here, in row order. The dock site moves
    // the bars (CDockSite::DockControlBar); these keep the list.
    void InsertBar(CControlBar* pBar, size_t nIndex);
    // Takes pBar off the list; TRUE when it was here.
    BOOL RemoveBar(CControlBar* pBar);
    // Where a bar dropped at screen rectangle r goes in the list.
    size_t InsertIndex(const RECT& r) const;
    // The edge it lies along, and the bar style of a bar docked on it:
    // that alignment, with a border line towards the frame's inside.
    DockEdge GetEdge() const;
    DWORD BarStyleOnIt() const;
    const std::vector<CControlBar*>& GetBars() const { return m_bars; }

    SIZE CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Places the docked bars in their rows.
    void LayoutBars();

    DECLARE_MESSAGE_MAP()

protected:
    RECT CalcInsets(DWORD dwStyle) const override;
    void PostNcDestroy() override;
    void OnSize(UINT nType, int cx, int cy);

    std::vector<CControlBar*> m_bars;
};
