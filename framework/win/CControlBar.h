// A bar along an edge of a frame (toolbar, status bar, dock bar). The frame's
// layout asks each visible bar for its size and places it by its alignment.
// A bar that allows docking can be dragged to another edge of its frame or
// off it, into a small floating window of its own.
#pragma once

#include <memory>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CWnd.h"

class CBarHost;
class CDockBar;
class CDockContext;
class CDockSite;
class CFrameWnd;
class CMiniDockFrameWnd;

// How CalcDynamicLayout is asked for a size.
enum : DWORD {
    LM_STRETCH = 0x01,    // fill the whole length
    LM_HORZ = 0x02,       // lay out horizontally
    LM_MRUWIDTH = 0x04,   // the last width used while floating
    LM_HORZDOCK = 0x08,   // docked along a horizontal edge
    LM_VERTDOCK = 0x10,   // docked along a vertical edge
    LM_LENGTHY = 0x20,    // nLength is a height, not a width
    LM_COMMIT = 0x40,     // keep the layout found
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // The bar's size docked along an edge; bStretch fills the edge.
    virtual SIZE CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The bar's size for a length (a width, or a height with LM_LENGTHY)
    // while floating, or docked with LM_HORZDOCK / LM_VERTDOCK.
    virtual SIZE CalcDynamicLayout(int nLength, DWORD dwMode);
    // Lets the frame's route update every item of the bar.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler);

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    // Shown (its own visible style; the frame may still be hidden).
    BOOL IsVisible() const;
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    BOOL IsHorz() const;

    // The edges (CBRS_ALIGN_*) the bar may dock on; 0 for none.
    void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    CDockContext* GetDockContext() const { return m_pDockContext.get(); }

    // The frame's docking, for the frame the bar belongs to (null when the
    // frame allows none).
    CDockSite* GetDockSite() const;
    // Where the bar lies: the dock bar it is docked on, or the window it
    // floats in (null when it is not docked, or not floating).
    CDockBar* GetDockBar() const { return m_place.pDockBar; }
    CMiniDockFrameWnd* GetMiniFrame() const { return m_place.pMiniFrame; }

    DECLARE_MESSAGE_MAP()

protected:
    // Where the bar lies and has lain. Only the dock site moves a bar, so
    // only it writes this.
    struct DockPlace {
        CDockBar* pDockBar = nullptr;
        CMiniDockFrameWnd* pMiniFrame = nullptr;
        UINT nLastDockID = AFX_IDW_DOCKBAR_TOP;
        bool hasFloated = false;       // it floated before, with its window
        POINT ptLastFloat = {0, 0};    // at this top-left corner
    };
    friend class CDockSite;
    friend class CFrameWnd;  // sets the owner frame as the bar registers

    CBarHost* m_pOwnerFrame = nullptr;  // the frame the bar belongs to
    DockPlace m_place;

    DWORD m_dwStyle = 0;     // CBRS_* styles
    DWORD m_dwDockStyle = 0;
    std::unique_ptr<CDockContext> m_pDockContext;

    // Registers the bar with the frame it was created in.
    void AttachToFrame(CWnd* pParentWnd);
    // Space between the window's edge and its items for a bar style:
    // borders and the grip of a dockable bar.
    virtual RECT CalcInsets(DWORD dwStyle) const;
    RECT CalcInsets() const { return CalcInsets(m_dwStyle); }
    // The window size for an inside (item) size with the bar style.
    SIZE AddInsets(SIZE inside, DWORD dwStyle) const;
    // The bar styles of the three ways a bar can lie.
    static const DWORD kStyleHorzDock = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
    static const DWORD kStyleVertDock = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
    static const DWORD kStyleFloating = CBRS_ALIGN_TOP | CBRS_FLOATING;
    void DrawBorders(HDC hDC, RECT rect);

    void PostNcDestroy() override;
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
};

// Loads the common controls the bars are made of (once).
void AfxInitBarControls();
