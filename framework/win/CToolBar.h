// A row of command buttons with images from one bitmap strip. Docked on a
// horizontal edge it is one row, on a vertical edge one column; floating it
// wraps into as many rows as its window's shape asks for. Buttons are
// enabled at idle time through the frame's command route; the pointer
// resting on a button shows its prompt on the message line (CBRS_FLYBY) and
// its tooltip (CBRS_TOOLTIPS).
#pragma once

#include <vector>

#include "framework/core/CString.h"
#include "framework/win/CControlBar.h"
#include "framework/win/HandleOwners.h"

class ToolBarLayout;

// Button styles and states.
#define TBBS_BUTTON         0x0000
#define TBBS_SEPARATOR      0x0001
#define TBBS_CHECKBOX       0x0002
#define TBBS_CHECKED        0x0100
#define TBBS_DISABLED       0x0400
#define TBBS_PRESSED        0x0800

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    // dwStyle: the window styles and the bar's CBRS_* styles. CreateEx takes
    // the familiar extra arguments; the bar draws its own borders and
    // buttons, so dwCtrlStyle and rcBorders change nothing.
    BOOL Create(CWnd* pParentWnd,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  RECT rcBorders = RECT{0, 0, 0, 0},
                  UINT nID = AFX_IDW_TOOLBAR);

    // The toolbar resource (type 241: version, image width and height,
    // count, the command of every item, 0 for a separator) and the bitmap
    // with the same id. FALSE when either is missing or malformed.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    // The item's rectangle in client coordinates (empty when not shown).
    void GetItemRect(int nIndex, RECT* lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    // Rows of the current layout.
    int GetRowCount() const;
    // The bar's tooltip window, made with the style CBRS_TOOLTIPS, and
    // again when asked for once it has ended.
    HWND GetToolTipWnd();

    void SetBarStyle(DWORD dwStyle) override;
    SIZE CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    SIZE CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;

    DECLARE_MESSAGE_MAP()

protected:
    struct Button {
        UINT nID = 0;
        int iImage = -1;
        UINT nStyle = TBBS_BUTTON;
        RECT rect = {0, 0, 0, 0};
    };

    // The window-free layout of the current buttons.
    ToolBarLayout Layout() const;
    // Item rectangles for a layout: one row wrapped at wrapWidth, or one
    // column; returns the size they take.
    SIZE LayoutItems(int wrapWidth, BOOL bVertical,
                     std::vector<RECT>* pRects) const;
    // Lays the buttons out for the bar's current way of lying.
    void ApplyLayout();
    void UpdateToolTips();
    bool EnsureToolTip();
    void SetToolTipTools();
    int HitTest(POINT ptClient) const;
    void InvalidateButton(int nIndex);
    void DrawButton(HDC hDC, HDC hImageDC, const Button& b) const;
    void ShowPrompt(int nIndex);
    void SendCommand(UINT nID);
    void RelayToolTip(UINT message, WPARAM wParam, LPARAM lParam);

    void OnPaint();
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    // The images take the new 3-D colours.
    LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    std::vector<Button> m_buttons;
    SIZE m_sizeImage = {16, 15};
    SIZE m_sizeButton = {23, 22};
    OwnedBitmap m_hbmImages;  // the strip, in the system's 3-D colours
    OwnedBitmap m_hbmMask;    // 1 where the strip shows background
    CWnd m_wndToolTip;              // the tooltip window (CBRS_TOOLTIPS)
    UINT m_nIDBitmap = 0;           // the bitmap resource of the images
    int m_nMRUWidth = 0x7FFFFFFF;   // floating wrap width; one row at first
    int m_iHot = -1;                // the button under the pointer
    int m_iPressed = -1;            // the button held down
    BOOL m_bPressedInside = FALSE;
};
