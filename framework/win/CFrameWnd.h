// The main frame window: loads its menu, accelerators, icon and title by one
// resource id, creates its view, lays out its bars, routes commands
// (view -> document -> frame -> application) and updates menus.
#pragma once

#include <memory>
#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CBarHost.h"
#include "framework/win/CWnd.h"

class CControlBar;
class CDockBar;
class CDockSite;
class CDocTemplate;
class CDocument;
class CView;
struct CRuntimeClass;

// What a frame needs to create its view.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

// The frame's caption follows its document's title.
#define FWS_ADDTOTITLE 0x00008000L

class CFrameWnd : public CWnd, public CBarHost {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    CFrameWnd* AsFrameWnd() override { return this; }
    CWnd* GetHostWnd() override { return this; }

    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW |
                                                  FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr,
                           CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                  AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pView, BOOL bNotify = TRUE);
    CDocument* GetActiveDocument() const;

    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // Places the bars along the edges and gives the view what is left. A
    // frame being made waits for its first WM_SIZE (at the end of its
    // creation, or for an overlapped window at its first show): the bars
    // docked while it is made are placed once, then.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // Control bars register here; the layout walks them in order.
    void AddControlBar(CControlBar* pBar) override;
    void RemoveControlBar(CControlBar* pBar) override;
    const std::vector<CControlBar*>& GetControlBars() const override {
        return m_bars;
    }
    CControlBar* GetControlBar(UINT nID) const override;
    // Shows or hides a bar, docked or floating; a bar shown again comes
    // back where it was.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) override;

    // Docking, kept by the frame's dock site (see CDockSite).
    // EnableDocking makes a dock bar along each edge named in dwDockStyle
    // (CBRS_ALIGN_*). DockControlBar puts a bar on a dock bar (by default
    // the first of top, bottom, left, right that both allow), in the row
    // under lpRect (screen) when given. FloatControlBar puts it in a
    // floating window with its top-left corner at ptScreen.
    void EnableDocking(DWORD dwDockStyle);
    // Null until EnableDocking.
    CDockSite* GetDockSite() const override { return m_pDockSite.get(); }
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar = nullptr,
                        const RECT* lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID,
                        const RECT* lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, POINT ptScreen,
                         DWORD dwStyle = CBRS_ALIGN_TOP);

    // The message line (pane 0 of the status bar, when there is one).
    virtual void SetMessageText(const char* lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // Runs every item's update handler of a popup menu about to open.
    void OnInitMenuPopup(HMENU hMenu, UINT nIndex, BOOL bSysMenu);

    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    // The view's window while print preview stands in for it.
    BOOL m_bInPreview = FALSE;

    DECLARE_MESSAGE_MAP()

protected:
    void PostNcDestroy() override;
    virtual BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID);

    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnDestroy();
    void OnClose();
    // Logoff or shutdown: the main frame asks the save question as on
    // closing, and lets the session end only when nothing is lost.
    LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    // wParam TRUE: the session ends now, and the program with it.
    LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(HWND hOld);
    BOOL OnEraseBkgnd(HDC) { return TRUE; }
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // Only top-level windows hear of new system colours: the bars are told.
    LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
    // CAP, NUM and SCRL: shown while their lock key is on.
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    // The caption shows active while the frame or a floating bar of it is.
    LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
    // Whether a bar of this frame is in a floating window of its own.
    bool HasFloatingBars() const;

    // The bar toggles of the View menu: the bar whose window id is the
    // command id.
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    CView* m_pActiveView = nullptr;
    std::vector<CControlBar*> m_bars;
    // The string the message line shows (a command's prompt, or "Ready").
    UINT m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    UINT m_nIDLastMessage = 0;
    BOOL m_bAltKeyUsed = FALSE;  // the Alt key held now made an accelerator
    std::unique_ptr<CDockSite> m_pDockSite;
    // Made by its WM_CREATE, and not yet sized by the system.
    bool m_bAwaitingFirstSize = false;
};

// Private frame messages.
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
