// The main frame window: the view, a toolbar that docks on any edge or
// floats, and a status bar with the message line and the lock-key
// indicators.
#pragma once

#include "framework/win/CFrameWnd.h"
#include "framework/win/CStatusBar.h"
#include "framework/win/CToolBar.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

protected:
    CStatusBar m_statusBar;
    CToolBar m_toolBar;

    int OnCreate(LPCREATESTRUCTA lpCreateStruct);

    DECLARE_MESSAGE_MAP()
};
