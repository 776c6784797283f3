// A frame's docking: the dock bars along its edges, which bar lies where
// (docked on a dock bar, or floating in a window of its own), and the
// geometry of moving bars between those places. The frame makes one when it
// allows docking; bars, their drag and their floating windows move bars only
// through it. While a bar floats, the frame's and the floating windows'
// captions show active together, as one program's windows do.
#pragma once

#include <windows.h>

#include <vector>

class CBarHost;
class CControlBar;
class CDockBar;
class CMiniDockFrameWnd;

class CDockSite {
public:
    explicit CDockSite(CBarHost* pFrame) : m_pFrame(pFrame) {}
    CDockSite(const CDockSite&) = delete;
    CDockSite& operator=(const CDockSite&) = delete;

    CBarHost* GetFrame() const { return m_pFrame; }

    // Lets bars dock along each edge named in dwDockStyle (CBRS_ALIGN_*).
    // An edge's dock bar is made when a bar first docks there, or when a
    // drag first asks where a bar may dock; those before it in the order
    // top, bottom, left, right are made with it, so that the layout always
    // meets them in that order.
    void EnableDocking(DWORD dwDockStyle);
    // The dock bar with this id (AFX_IDW_DOCKBAR_*), or null (none yet).
    CDockBar* GetDockBar(UINT nDockBarID) const;

    // Puts pBar on pDockBar (null: the first of top, bottom, left, right
    // that the bar allows), in the row under lpRect (screen) when given.
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, const RECT* lpRect);
    // On the dock bar with this id if the bar allows it, else as above.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID, const RECT* lpRect);
    // Puts pBar in a floating window with its top-left corner at ptScreen.
    void FloatControlBar(CControlBar* pBar, POINT ptScreen, DWORD dwStyle);
    // A double click: a floating bar docks where it was last docked; a
    // docked one floats where it last floated, or the first time beside
    // its dock; never over the status bar, never off the work area.
    void ToggleDocking(CControlBar* pBar);
    // Shows or hides the bar's floating window with the bar.
    void ShowFloatingWindow(CControlBar* pBar, BOOL bShow);

    // The dock bar whose zone holds ptScreen and that a bar with
    // dwDockStyle may dock on; pCurrent is tried first. Null: it floats.
    CDockBar* CanDock(POINT ptScreen, DWORD dwDockStyle, CDockBar* pCurrent);
    // The area around a dock bar (screen) where a dragged bar docks on it.
    RECT GetDockZone(CDockBar* pDockBar) const;

    // Whether hWnd is the frame or one of its floating windows.
    BOOL IsOwnWindow(HWND hWnd) const;
    // Draws the captions of the frame and of every floating window active
    // or inactive, all alike.
    void ShowCaptionsActive(BOOL bActive) const;
    // The same, active while the frame or one of its floating windows is
    // the active window (after a floating window was shown).
    void SyncCaptions() const;
    // Puts the floating windows above the frame again: the system may leave
    // them behind it when it brings the frame back after a dialog.
    void RaiseFloatingWindows() const;

    // A bar's, a dock bar's or a floating window's window has gone: nothing
    // points at it any more.
    void BarGone(CControlBar* pBar);
    void DockBarGone(CDockBar* pDockBar);
    void MiniFrameGone(CMiniDockFrameWnd* pMiniFrame);

private:
    // The dock bar of edge kDockBarIds[index], made with those before it
    // if need be; null where docking is not allowed or it can't be made.
    CDockBar* EnsureDockBar(size_t index);
    // Makes the dock bar of edge kDockBarIds[index] if it is allowed and
    // not there yet; whether it made one.
    bool MakeDockBar(size_t index);
    // Where the floating window of a bar docked now goes on a double click.
    POINT FloatingPlaceFor(CControlBar* pBar) const;
    void RememberFloatingPlace(CControlBar* pBar);
    std::vector<CMiniDockFrameWnd*> FloatingWindows() const;
    HWND FrameWindow() const;

    CBarHost* m_pFrame;
    // The edges EnableDocking allowed.
    DWORD m_dwDockStyle = 0;
};
