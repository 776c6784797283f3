#include "framework/win/CFrameWnd.h"

#include "framework/logic/AcceleratorMatch.h"
#include "framework/logic/CommandString.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CControlBar.h"
#include "framework/win/CDockBar.h"
#include "framework/win/CDockSite.h"
#include "framework/win/CDocument.h"
#include "framework/win/CMiniDockFrameWnd.h"
#include "framework/win/CView.h"
#include "framework/win/CWinApp.h"
#include "framework/win/HandleOwners.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
    ON_MESSAGE(WM_ENDSESSION, OnEndSession)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle,
                          CWnd* pParentWnd, CCreateContext* pContext) {
    HINSTANCE hInst = AfxGetResourceHandle();
    m_nIDHelp = nIDResource;
    CString full;
    AfxLoadString(nIDResource, full);
    m_strTitle = SplitCommandString(full).prompt;

    HICON hIcon = LoadIconA(hInst, MAKEINTRESOURCEA(nIDResource));
    const char* cls = RegisterFrameworkClass(
        CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
        reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
    OwnedMenu menu(LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource)));
    m_hAccelTable = LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(nIDResource));

    RECT rect = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    rect.right = rect.left;  // with CW_USEDEFAULT the size is the system's
    rect.bottom = rect.top;
    BOOL ok = CreateEx(0, cls, m_strTitle, dwDefaultStyle, rect, pParentWnd,
                       reinterpret_cast<UINT_PTR>(menu.Get()), pContext);
    if (!ok) {
        // This object is gone (PostNcDestroy), whether or not its window
        // was made; the menu may be left over. A window that was made and
        // destroyed took its menu with it: that handle is given up, not
        // destroyed again.
        if (menu && !IsMenu(menu.Get())) menu.Detach();
        return FALSE;
    }
    // The window destroys its own menu.
    menu.Detach();
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    // With CW_USEDEFAULT for x the system picks position and size.
    if (cs.x == static_cast<int>(CW_USEDEFAULT)) {
        cs.cx = static_cast<int>(CW_USEDEFAULT);
        cs.cy = static_cast<int>(CW_USEDEFAULT);
    }
    return CWnd::PreCreateWindow(cs);
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA lpcs) {
    m_bAwaitingFirstSize = true;
    if (Default() == -1) return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, pContext)) return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* pContext) {
    if (!pContext || !pContext->m_pNewViewClass) return TRUE;
    return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(obj);
    if (!pView) {
        delete obj;
        return nullptr;
    }
    RECT rect = {0, 0, 0, 0};
    // A view that fails to be created deletes itself (PostNcDestroy).
    if (!pView->CreateEx(0, nullptr, nullptr,
                         WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, nID,
                         pContext))
        return nullptr;
    return pView;
}

void CFrameWnd::OnDestroy() {
    Default();
}

void CFrameWnd::PostNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    delete this;
}

void CFrameWnd::OnClose() {
    // A disabled frame waits for its modal loop (a dialog, a message box,
    // the printing dialog), which works on the document and the view: a
    // close posted meanwhile, by another program, must not take them away.
    if (!::IsWindowEnabled(m_hWnd)) return;
    // Print preview stands in for the view: closing ends the preview.
    if (m_bInPreview) {
        SendMessage(WM_COMMAND, AFX_IDS_PREVIEW_CLOSE, 0);
        return;
    }
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);  // destroys this frame with its document
        if (!app->m_pMainWnd) return;
    }
    CDocument* pDoc = GetActiveDocument();
    if (pDoc) {
        if (!pDoc->CanCloseFrame(this)) return;
        pDoc->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

// While the frame is disabled its modal loop (printing, a dialog, a message
// box) works on the document and the view: the session may not end under
// it, as a close may not.
LRESULT CFrameWnd::OnQueryEndSession(WPARAM, LPARAM) {
    if (!::IsWindowEnabled(m_hWnd)) return FALSE;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) return app->SaveAllModified();
    return TRUE;
}

LRESULT CFrameWnd::OnEndSession(WPARAM wParam, LPARAM) {
    CWinApp* app = AfxGetApp();
    if (wParam && app && app->m_pMainWnd == this && ::IsWindowEnabled(m_hWnd)) app->EndSession();
    return 0;
}

void CFrameWnd::OnSize(UINT nType, int, int) {
    m_bAwaitingFirstSize = false;
    Default();
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(HWND) {
    if (m_pActiveView && m_pActiveView->m_hWnd)
        ::SetFocus(m_pActiveView->m_hWnd);
    else
        Default();
}

// The command of the accelerator the key message makes, or 0.
static UINT AcceleratorCommand(HACCEL hAccel, const MSG& msg) {
    KeyPress press;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        press.kind = KeyKind::KeyDown;
    else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
        press.kind = KeyKind::Character;
    if (!hAccel || press.kind == KeyKind::Other) return 0;
    int count = CopyAcceleratorTableA(hAccel, nullptr, 0);
    std::vector<ACCEL> table(static_cast<size_t>(count > 0 ? count : 0));
    if (table.empty()) return 0;
    CopyAcceleratorTableA(hAccel, table.data(), count);
    std::vector<AccelEntry> entries;
    for (const ACCEL& a : table) {
        unsigned flags = ((a.fVirt & FVIRTKEY) ? kAccelVirtKey : 0) |
                         ((a.fVirt & FSHIFT) ? kAccelShift : 0) |
                         ((a.fVirt & FCONTROL) ? kAccelControl : 0) |
                         ((a.fVirt & FALT) ? kAccelAlt : 0);
        entries.push_back(AccelEntry{flags, a.key, a.cmd});
    }
    press.key = static_cast<unsigned>(msg.wParam);
    press.shift = GetKeyState(VK_SHIFT) < 0;
    press.ctrl = GetKeyState(VK_CONTROL) < 0;
    press.alt = (msg.lParam & (1L << 29)) != 0 || GetKeyState(VK_MENU) < 0;
    return MatchAccelerator(entries, press);
}

// Accelerators are matched here rather than by the system, so that a key
// of a disabled command is taken and does nothing, whatever state the menu
// item was last shown in.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // The Alt key of an accelerator (Alt+Backspace) must not open the menu
    // bar when it comes up: some systems decide that from the messages their
    // default procedure saw, and the accelerator's key never got there.
    if ((pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP) &&
        pMsg->wParam == VK_MENU && m_bAltKeyUsed) {
        m_bAltKeyUsed = FALSE;
        return TRUE;
    }
    UINT nID = AcceleratorCommand(m_hAccelTable, *pMsg);
    if (!nID) return FALSE;
    if (GetKeyState(VK_MENU) < 0) m_bAltKeyUsed = TRUE;
    if (IsCommandEnabled(nID))
        SendMessage(WM_COMMAND, MAKEWPARAM(nID, 1), 0);
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                         AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pActiveView &&
        m_pActiveView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::SetActiveView(CView* pView, BOOL bNotify) {
    CView* old = m_pActiveView;
    if (old == pView) return;
    m_pActiveView = pView;
    if (bNotify && old) old->OnActivateView(FALSE, pView, old);
    if (bNotify && pView) pView->OnActivateView(TRUE, pView, old);
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (!m_pActiveView) {
        CWnd* pane = CWnd::FromHandlePermanent(
            ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (auto* view = dynamic_cast<CView*>(pane)) SetActiveView(view, FALSE);
    }
    if (pDoc)
        for (CView* view : pDoc->GetViews()) view->OnInitialUpdate();
    else if (m_pActiveView)
        m_pActiveView->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible) {
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == this) {
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;  // only the first frame takes it
        }
        // The bars take their commands' states ("Ready", the lock keys, the
        // buttons) before the frame is shown, so that its first paint is the
        // final one: the first idle update then changes nothing, where each
        // new text of the visible status control would be painted at once.
        SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        ActivateFrame(nCmdShow);
        if (m_pActiveView) m_pActiveView->OnActivateView(TRUE, m_pActiveView,
                                                         m_pActiveView);
    }
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic(m_hWnd))
            nCmdShow = SW_RESTORE;
        else
            nCmdShow = SW_SHOW;
    }
    ShowWindow(nCmdShow);
    if (IsWindowVisible()) BringWindowToTop(m_hWnd);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CString title = m_strTitle;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && pDoc) {
        title = pDoc->GetTitle();
        title += " - ";
        title += m_strTitle;
    }
    if (GetWindowText() != title) SetWindowText(title);
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    for (CControlBar* b : m_bars)
        if (b == pBar) return;
    m_bars.push_back(pBar);
    pBar->m_pOwnerFrame = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    for (auto it = m_bars.begin(); it != m_bars.end(); ++it)
        if (*it == pBar) {
            m_bars.erase(it);
            return;
        }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    for (CControlBar* b : m_bars)
        if (b->m_hWnd && static_cast<UINT>(b->GetDlgCtrlID()) == nID) return b;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (m_pDockSite) m_pDockSite->ShowFloatingWindow(pBar, bShow);
    if (!bDelay) RecalcLayout();
}

bool CFrameWnd::HasFloatingBars() const {
    for (CControlBar* bar : m_bars)
        if (CMiniDockFrameWnd* mini = bar->GetMiniFrame())
            if (mini->m_hWnd) return true;
    return false;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    if (!m_pDockSite) m_pDockSite = std::make_unique<CDockSite>(this);
    m_pDockSite->EnableDocking(dwDockStyle);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar,
                               const RECT* lpRect) {
    if (m_pDockSite) m_pDockSite->DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID,
                               const RECT* lpRect) {
    if (m_pDockSite) m_pDockSite->DockControlBar(pBar, nDockBarID, lpRect);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, POINT ptScreen,
                                DWORD dwStyle) {
    if (m_pDockSite) m_pDockSite->FloatControlBar(pBar, ptScreen, dwStyle);
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd || m_bAwaitingFirstSize) return;
    RECT r;
    GetClientRect(&r);
    for (CControlBar* bar : m_bars) {
        if (!bar->m_hWnd || !bar->IsVisible() || bar->IsFloating() ||
            ::GetParent(bar->m_hWnd) != m_hWnd)
            continue;
        DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        BOOL horz = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        SIZE size = bar->CalcFixedLayout(TRUE, horz);
        RECT place = r;
        if (align & CBRS_ALIGN_TOP) {
            place.bottom = r.top + size.cy;
            r.top = place.bottom;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            place.top = r.bottom - size.cy;
            r.bottom = place.top;
        } else if (align & CBRS_ALIGN_LEFT) {
            place.right = r.left + size.cx;
            r.left = place.right;
        } else if (align & CBRS_ALIGN_RIGHT) {
            place.left = r.right - size.cx;
            r.right = place.left;
        } else {
            continue;
        }
        bar->MoveWindow(place);
        // Its bars may have changed inside the same rectangle.
        if (auto* dock = dynamic_cast<CDockBar*>(bar)) dock->LayoutBars();
    }
    if (r.bottom < r.top) r.bottom = r.top;
    if (r.right < r.left) r.right = r.left;
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::MoveWindow(pane, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     TRUE);
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    if (!bar) return FALSE;
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) return;
    pCmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
    pCmdUI->Enable(TRUE);
}

void CFrameWnd::OnInitMenuPopup(HMENU hMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu) {
        Default();
        return;
    }
    CCmdUI state;
    state.m_pMenu = hMenu;
    state.m_nIndexMax = GetMenuItemCount(hMenu);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax;
         ++state.m_nIndex) {
        UINT nID = GetMenuItemID(hMenu, state.m_nIndex);
        if (nID == 0 || nID == static_cast<UINT>(-1)) continue;  // separator, popup
        state.m_nID = nID;
        state.DoUpdate(this, TRUE);
        // An update handler may have replaced the item by several.
        state.m_nIndexMax = GetMenuItemCount(hMenu);
    }
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    rMessage.Empty();
    CString full;
    if (!AfxLoadString(nID, full)) return;
    rMessage = SplitCommandString(full).prompt;
}

void CFrameWnd::SetMessageText(const char* lpszText) {
    if (HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR))
        ::SendMessageA(bar, WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString text;
    if (nID == AFX_IDS_IDLEMESSAGE)
        AfxLoadString(nID, text);
    else if (nID)
        GetMessageString(nID, text);
    m_nIDLastMessage = nID;
    SetMessageText(text);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    if (wParam) {
        m_nIDTracking = static_cast<UINT>(wParam);
        SetMessageText(m_nIDTracking);
    } else {
        SetMessageText(reinterpret_cast<const char*>(lParam));
    }
    return 0;
}

// The prompt id of a system-menu command: SC_SIZE (0xF000) is string
// AFX_IDS_SCSIZE, and every following command 16 ids on, one string on.
static UINT SysCommandPrompt(UINT nItemID) {
    if (nItemID < 0xF000) return 0;
    UINT id = AFX_IDS_SCFIRST + ((nItemID - 0xF000) >> 4);
    return id <= AFX_IDS_SCLAST ? id : 0;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    if (nFlags == 0xFFFF && !hSysMenu) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;  // menu closed
    } else if (nFlags & (MF_SEPARATOR | MF_POPUP)) {
        m_nIDTracking = 0;
    } else if (nFlags & MF_SYSMENU) {
        m_nIDTracking = m_bInPreview && nItemID == SC_CLOSE
                            ? AFX_IDS_PREVIEW_CLOSE
                            : SysCommandPrompt(nItemID);
    } else {
        m_nIDTracking = nItemID;
    }
    SetMessageText(m_nIDTracking);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // The message line catches up (at start: "Ready").
    if (m_nIDTracking != m_nIDLastMessage) SetMessageText(m_nIDTracking);
    std::vector<CControlBar*> bars = m_bars;  // an update may change the list
    for (CControlBar* bar : bars)
        if (bar->m_hWnd && bar->IsVisible()) bar->OnUpdateCmdUI(this, TRUE);
    return 0;
}

LRESULT CFrameWnd::OnSysColorChange(WPARAM wParam, LPARAM lParam) {
    for (CControlBar* bar : m_bars)
        if (bar->m_hWnd) bar->SendMessage(WM_SYSCOLORCHANGE, wParam, lParam);
    return Default();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    int key = pCmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
              : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                  : VK_SCROLL;
    pCmdUI->Enable((GetKeyState(key) & 1) != 0);
}

// While the frame or one of its floating bars is active, all of their
// captions show active, as one program's palettes do.
LRESULT CFrameWnd::OnNcActivate(WPARAM wParam, LPARAM lParam) {
    // lParam: the window that takes the activation over, where the system
    // says (0 otherwise; that window's activation then sets the caption).
    BOOL active = wParam || (m_pDockSite &&
                             m_pDockSite->IsOwnWindow(reinterpret_cast<HWND>(lParam)));
    return ::DefWindowProcA(m_hWnd, WM_NCACTIVATE, active, 0);
}

// Without a floating bar the system's own caption drawing is all there is
// to do (and drawing the caption again costs the start a millisecond).
LRESULT CFrameWnd::OnActivate(WPARAM wParam, LPARAM lParam) {
    LRESULT result = Default();
    if (!m_pDockSite || !HasFloatingBars()) return result;
    BOOL active = LOWORD(wParam) != WA_INACTIVE;
    if (active) m_pDockSite->RaiseFloatingWindows();
    m_pDockSite->ShowCaptionsActive(
        active || m_pDockSite->IsOwnWindow(reinterpret_cast<HWND>(lParam)));
    return result;
}
