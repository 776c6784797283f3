// The small tool window a floating bar lives in: owned by the frame (so the
// frame's accelerators still work while it is active), not activated by a
// click on the bar, with a sizing border that reshapes a dynamic bar into
// more or fewer rows, always exactly as large as the rows. Dragging its
// caption drags the bar (and can dock it again); double-clicking the
// caption, or its close box, docks or hides the bar. Like any tool palette
// its caption shows active while the frame's does.
#pragma once

#include "framework/win/CWnd.h"

class CBarHost;
class CControlBar;

class CMiniDockFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd() = default;
    ~CMiniDockFrameWnd() override = default;

    // A hidden window owned by pFrame, with pBar moved into it.
    BOOL Create(CBarHost* pFrame, CControlBar* pBar);
    CControlBar* GetBar() const { return m_pBar; }

    // Sizes the window around the bar's current floating layout, with its
    // top-left corner at ptScreen.
    void PlaceAround(POINT ptScreen);
    // The window size for a bar client size.
    SIZE WindowSizeFor(SIZE barSize) const;

    // The floating window's styles for a bar with these bar styles (a
    // dynamic bar gets a sizing border), and the window size around a bar
    // of barSize in it: also before such a window exists.
    static DWORD StyleFor(DWORD dwBarStyle);
    static const DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;
    static SIZE WindowSizeFor(SIZE barSize, DWORD dwBarStyle);

    DECLARE_MESSAGE_MAP()

protected:
    void PostNcDestroy() override;
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSizing(WPARAM wParam, LPARAM lParam);
    // No smallest size of the system's own: the bar's layouts decide.
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    // Its caption shows active while the frame or it is active.
    LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);

    CControlBar* m_pBar = nullptr;
    CBarHost* m_pFrame = nullptr;
};
