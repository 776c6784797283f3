// A bar along an edge of a frame (toolbar, status bar). The frame's layout
// asks each visible bar for its size and places it by its alignment.
#pragma once

#include "framework/res/FrameworkIds.h"
#include "framework/win/CWnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override;

    // The bar's size docked along an edge; bStretch fills the edge.
    virtual SIZE CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Lets the frame's route update every item of the bar.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    BOOL IsVisible() const { return IsWindowVisible(); }
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    CFrameWnd* m_pDockSite = nullptr;

protected:
    DWORD m_dwStyle = 0;     // CBRS_* styles
    void PostNcDestroy() override;
};
