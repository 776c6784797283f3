// What the control bars and their docking need of the window they belong
// to: its window, its layout, and its list of bars. The frame is the one
// host; the bars, the dock site and the floating windows reach it only
// through this, so they need not know the frame.
#pragma once

#include <windows.h>

#include <vector>

class CControlBar;
class CDockSite;
class CWnd;

class CBarHost {
public:
    virtual ~CBarHost();

    // The host that bars made in pWnd belong to: pWnd itself, or the
    // nearest window above it that is one. Null when there is none.
    static CBarHost* FromWnd(CWnd* pWnd);

    // The window the bars are children of, and their floating windows owned
    // by.
    virtual CWnd* GetHostWnd() = 0;
    // Places the bars along the edges again.
    virtual void RecalcLayout(BOOL bNotify = TRUE) = 0;

    virtual void AddControlBar(CControlBar* pBar) = 0;
    virtual void RemoveControlBar(CControlBar* pBar) = 0;
    virtual const std::vector<CControlBar*>& GetControlBars() const = 0;
    virtual CControlBar* GetControlBar(UINT nID) const = 0;
    virtual void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) = 0;
    // Null while the host allows no docking.
    virtual CDockSite* GetDockSite() const = 0;
};
