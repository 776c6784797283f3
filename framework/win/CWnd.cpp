#include "framework/win/CWnd.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// The arguments of the message being handled, kept so that Default can pass them on without
// getting them from the handler.
struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One creation of the framework's: the object, and the window that took it.
struct Creation {
    CWnd* wnd;
    HWND bound;
};

// Which object each window handle belongs to, and the creations under way
// (a frame's view is made while the frame is being made). One user-interface
// thread uses it.
struct WindowRegistry {
    // Not owned: Attach enters an object and Detach takes it out.
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    // Used as a stack, with the innermost creation at the back.
    std::vector<Creation> creating;
    HHOOK cbtHook = nullptr;
    CurrentMessage current = {0, 0, 0};
};

WindowRegistry& Registry() {
    // Made at first use, so it is ready even for objects constructed before main.
    static WindowRegistry registry;
    return registry;
}

}  // namespace

// The first window created after a creation began takes its object.
LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    WindowRegistry& reg = Registry();
    // Once the innermost creation has its window, further windows made in its course, such as
    // plain controls, are left alone.
    if (code == HCBT_CREATEWND && !reg.creating.empty() &&
        !reg.creating.back().bound) {
        CWnd* pWnd = reg.creating.back().wnd;
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        reg.creating.back().bound = hWnd;
        pWnd->Attach(hWnd);
        // The hook runs before WM_NCCREATE and WM_CREATE are sent, so the object receives both.
        // The class's own procedure is kept for DefWindowProc; AfxWndProc itself must not be
        // stored there, or it would call itself without end.
        auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        if (old != &AfxWndProc) pWnd->m_pfnSuper = old;
    }
    return CallNextHookEx(reg.cbtHook, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd) {
    WindowRegistry& reg = Registry();
    // Installed once and left in place; while no creation waits, the hook only passes calls on.
    // Each call here needs its AfxUnhookWindowCreate, or a later window would take the object.
    if (!reg.cbtHook)
        reg.cbtHook = SetWindowsHookExA(WH_CBT, &AfxCbtHook, nullptr,
                                        GetCurrentThreadId());
    reg.creating.push_back({pWnd, nullptr});
}

BOOL AfxUnhookWindowCreate() {
    WindowRegistry& reg = Registry();
    if (reg.creating.empty()) return FALSE;
    // Copied and removed first, so that whatever PostNcDestroy does finds the list without this
    // finished entry.
    Creation done = reg.creating.back();
    reg.creating.pop_back();
    CWnd::EndUnusedCreation(done.wnd, done.bound);
    return done.bound != nullptr;
}

// A creation that left no live window ends its object as the end of a
// window does, so that PostNcDestroy runs exactly once for it: when the
// window was made and destroyed again it has run already (WM_NCDESTROY);
// when no window took the object, or the system dropped the window without
// its last message, it runs here.
void CWnd::EndUnusedCreation(CWnd* pWnd, HWND bound) {
    if (!bound) {
        pWnd->PostNcDestroy();
        return;
    }
    // pWnd may already be deleted, so it is only compared until the registry shows that it still
    // holds the handle.
    if (FromHandlePermanent(bound) == pWnd && !::IsWindow(bound)) {
        pWnd->Detach();
        pWnd->PostNcDestroy();
    }
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) return DefWindowProcA(hWnd, message, wParam, lParam);
    return pWnd->HandleMessage(message, wParam, lParam);
}

// No exception may leave a window procedure: whatever a handler throws is
// reported here, once, and the message counts as handled.
LRESULT CWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRegistry& reg = Registry();
    // A handler can cause another message before it returns, by SendMessage for example. Putting
    // the outer one back lets a later Default in that handler pass on the right arguments.
    CurrentMessage saved = reg.current;
    reg.current = {message, wParam, lParam};
    LRESULT result = 0;
    try {
        result = WindowProc(message, wParam, lParam);
    } catch (const CException& e) {
        AfxReportException(e, AFX_IDP_COMMAND_FAILURE);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(AFX_IDP_FAILED_MEMORY_ALLOC, MB_ICONEXCLAMATION);
    }
    reg.current = saved;
    // Comes after WindowProc, because the default handling of this last message still needs the
    // handle and the former procedure. Nothing after PostNcDestroy may touch a member.
    if (message == WM_NCDESTROY) {
        Detach();
        PostNcDestroy();  // may delete this
    }
    return result;
}

CWnd::~CWnd() {
    // Only a window registered to this object is destroyed; a temporary object merely borrows its
    // handle. WM_NCDESTROY normally detaches on the way, and the next line covers a handle that is
    // still set.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(m_hWnd);
    if (m_hWnd) Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto& map = Registry().permanent;
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second;
}

// A temporary object lives only until the next DeleteTempMap, which idle time calls, so the
// pointer must not be stored. Until then the same handle gives the same object. It is not
// attached, so no messages reach it.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd)) return p;
    auto& temp = Registry().temporary;
    auto& slot = temp[hWnd];
    if (!slot) {
        slot.reset(new CWnd);
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

void CWnd::DeleteTempMap() {
    auto& temp = Registry().temporary;
    // Clearing the handle keeps the destructor from calling Detach, which would erase the entry of
    // a permanent object that has taken this handle since.
    for (auto& entry : temp) entry.second->m_hWnd = nullptr;
    temp.clear();
}

void CWnd::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    Registry().permanent[hWnd] = this;
}

void CWnd::Detach() {
    if (!m_hWnd) return;
    // The former procedure is put back only while AfxWndProc is still the one installed. If other
    // code has subclassed the window since, replacing its procedure would cut it off.
    if (m_pfnSuper &&
        GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) ==
            reinterpret_cast<LONG_PTR>(&AfxWndProc))
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Registry().permanent.erase(m_hWnd);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

// The name is built from the four values, so equal requests share one window class: style 3 and
// three null handles give "FrameworkWnd:3:0:0:0". The returned pointer lies in one of four slots
// used in turn, and a fifth different name overwrites the first, so use it at once and do not keep
// it.
const char* CWnd::RegisterFrameworkClass(UINT nClassStyle, HCURSOR hCursor,
                                         HBRUSH hBrush, HICON hIcon) {
    static char name[4][64];
    static int next = 0;
    char wanted[64];
    // At most 13 characters of prefix, four numbers of 8 digits, 3 colons and the final null: 49
    // of the 64 bytes.
    wsprintfA(wanted, "FrameworkWnd:%x:%x:%x:%x", nClassStyle,
              static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hCursor)),
              static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hBrush)),
              static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hIcon)));
    for (auto& n : name)
        if (lstrcmpA(n, wanted) == 0) return n;
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    // A class stays registered after its name has lost its slot, and registering it a second time
    // would fail.
    if (!GetClassInfoA(hInst, wanted, &wc)) {
        wc.style = nClassStyle;
        // Enough for the class itself, as the creation hook puts AfxWndProc into each window the
        // framework makes.
        wc.lpfnWndProc = &::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = hCursor;
        wc.hbrBackground = hBrush;
        wc.hIcon = hIcon;
        wc.lpszClassName = wanted;
        if (!RegisterClassA(&wc)) return nullptr;
    }
    char* slot = name[next];
    next = (next + 1) % 4;
    lstrcpyA(slot, wanted);
    return slot;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    // Overrides can change cs before the window is made. Without CS_DBLCLKS a window gets no
    // double-click messages; the added 1 is how Windows tells a system colour from no brush.
    if (!cs.lpszClass)
        cs.lpszClass = RegisterFrameworkClass(
            CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr);
    return cs.lpszClass != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName,
                    const char* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT_PTR nIDorHMenu,
                    void* lpParam) {
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // A child's id, or a top-level window's menu.
    cs.hMenu = reinterpret_cast<HMENU>(nIDorHMenu);
    cs.hInstance = GetModuleHandleA(nullptr);
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // Called here too, so that an object which deletes itself in PostNcDestroy is gone after
        // this failure as after the others.
        PostNcDestroy();
        return FALSE;
    }
    // Nothing may create a window between this line and CreateWindowExA, or that window would take
    // the object.
    AfxHookWindowCreate(this);
    HWND hWnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance,
                                cs.lpCreateParams);
    // On failure this object may be gone now (see PostNcDestroy).
    AfxUnhookWindowCreate();
    // Answers from the local handle, since m_hWnd may no longer exist.
    return hWnd != nullptr;
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName,
                  DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID) {
    // WS_CHILD makes Windows read nID as the child's id and not as a menu handle.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD,
                    rect, pParentWnd, nID);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Meaningful only while a message is being handled; it repeats the arguments that HandleMessage
// received, not changes the handler made to its own copies.
LRESULT CWnd::Default() {
    const CurrentMessage& m = Registry().current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// The child window a parent's message is about, for reflection.
static HWND ChildOfMessage(HWND hParent, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM:
        return reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // This structure carries an id and no window handle, so the control is looked up among the
        // direct children. Menu items have no window at all.
        return mi->CtlType == ODT_MENU ? nullptr
                                       : GetDlgItem(hParent, mi->CtlID);
    }
    case WM_COMPAREITEM:
        return reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_DELETEITEM:
        return reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
    // These messages carry the control's handle in lParam.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    default:
        (void)wParam;
        return nullptr;
    }
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT* pResult) {
    // Commands go through OnCommand alone, which does its own reflection, and never reach the
    // lookup below. For other messages the child concerned is asked before this window's message
    // map.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (HWND hChild = ChildOfMessage(m_hWnd, message, wParam, lParam)) {
        CWnd* pChild = FromHandlePermanent(hChild);
        if (pChild && pChild != this &&
            pChild->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message)) {
        *pResult = e->pfn(this, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::IsCommandEnabled(UINT nID) {
    // Runs the command's update handlers against a test object in place of a menu item; if none of
    // them changes it, its initial state is the answer.
    CTestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    return state.m_bEnabled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    UINT nCode = HIWORD(wParam);
    HWND hControl = reinterpret_cast<HWND>(lParam);
    // Only a click goes on as a command. An edit control with id 100 reporting EN_CHANGE sends
    // wParam 0x03000064: id 100, code 0x0300, so FALSE unless the control's object takes it. A
    // menu or accelerator has no control handle and skips this block.
    if (hControl) {
        CWnd* pChild = FromHandlePermanent(hControl);
        LRESULT result = 0;
        if (pChild && pChild != this &&
            pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &result))
            return TRUE;
        if (nCode != BN_CLICKED) return FALSE;
    }
    // Asked again at this point because an accelerator or a sent WM_COMMAND does not depend on a
    // menu item being greyed.
    if (!IsCommandEnabled(nID)) return TRUE;  // refused quietly
    try {
        return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
    } catch (const CException& e) {
        AfxReportException(e, AFX_IDP_COMMAND_FAILURE);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(AFX_IDP_FAILED_MEMORY_ALLOC, MB_ICONEXCLAMATION);
    }
    return TRUE;
}

void CWnd::ScreenToClient(RECT* r) const {
    // A RECT is laid out like two POINTs, so both corners are converted in one call; null stands
    // for the screen.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2);
}

void CWnd::ClientToScreen(RECT* r) const {
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2);
}

void CWnd::MoveWindow(const RECT& r, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 bRepaint);
}

CString CWnd::GetWindowText() const {
    int n = GetWindowTextLengthA(m_hWnd);
    CString text;
    char* buf = text.GetBufferSetLength(n);
    ::GetWindowTextA(m_hWnd, buf, n + 1);
    text.ReleaseBuffer();
    return text;
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = GetStyle();
    // A bit named in both masks ends up set: style 2, remove 3, add 1 gives 1.
    DWORD wanted = (style & ~dwRemove) | dwAdd;
    if (style == wanted) return FALSE;
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(wanted));
    // Windows keeps frame measurements, so a changed border or caption needs SWP_FRAMECHANGED here
    // to show; 0 changes the style bits alone.
    if (nFlags)
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                         nFlags);
    return TRUE;
}

// Returns the window that had the focus before, null if there was none; it may be a temporary
// object.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                                   : ::GetWindow(m_hWnd, GW_OWNER);
    if (!hCenter && (GetStyle() & WS_CHILD)) hCenter = ::GetParent(m_hWnd);
    RECT area, mine, over;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // A hidden or minimised window gives no useful place, so the work area is used in its stead.
    if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
        ::GetWindowRect(hCenter, &over);
    else
        over = area;
    ::GetWindowRect(m_hWnd, &mine);
    int w = mine.right - mine.left, h = mine.bottom - mine.top;
    // For an area from 100 to 500 and a width of 200 this is 300 - 100 = 200, leaving 100 on
    // either side.
    int x = (over.left + over.right) / 2 - w / 2;
    int y = (over.top + over.bottom) / 2 - h / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // The left and top edges are checked last and win when the window is larger than the work
        // area: width 1000 in 0 to 800 gives -200, then 0, so the start of the caption stays
        // visible.
        if (x + w > area.right) x = area.right - w;
        if (x < area.left) x = area.left;
        if (y + h > area.bottom) y = area.bottom - h;
        if (y < area.top) y = area.top;
    } else {
        // A child's position is counted from its parent's client area, while x and y are screen
        // coordinates so far.
        POINT p = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CFrameWnd* CWnd::GetParentFrame() const {
    // Starts above this window, so a frame does not find itself; windows without a permanent
    // object are passed over.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* p = FromHandlePermanent(h);
        if (CFrameWnd* frame = p ? p->AsFrameWnd() : nullptr) return frame;
    }
    return nullptr;
}

