/*
 * Builds the main window's contents: while the window is being created, OnCreate adds the toolbar
 * and status bar as its children, then docks the toolbar. The document template creates the frame
 * through its runtime class, hence the dynamic creation macro.
 */
#include "app/CMainFrame.h"

#include "framework/res/FrameworkIds.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// The status bar's panes: the message line, then the lock-key indicators.
static const UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCTA lpCreateStruct) {
    // The base class goes first; returning -1 from WM_CREATE makes Windows destroy the window, so
    // creation fails.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

    if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                          AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;

    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                            AFX_IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(indicators,
                                   sizeof(indicators) / sizeof(UINT)))
        return -1;

    // Or-ing onto the current style keeps the bits the bar already has.
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS |
                          CBRS_FLYBY | CBRS_SIZE_DYNAMIC);

    // Both the bar and the frame must allow docking before DockControlBar is called.
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);

    return 0;
}
