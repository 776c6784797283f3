// A C++ object bound to one window handle. Every window the framework
// creates is subclassed with one window procedure that hands each message to
// the object's virtual WindowProc; the message map picks the handler and
// anything unhandled goes to the window's original procedure.
#pragma once

#include <windows.h>

#include "framework/core/CString.h"
#include "framework/win/CCmdTarget.h"

class CFrameWnd;
class CMenu;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to hWnd, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // The bound object, or a temporary wrapper that lives until the next
    // idle time (never null for a non-null handle).
    static CWnd* FromHandle(HWND hWnd);
    static void DeleteTempMap();

    // Creation. PreCreateWindow may change the structure first.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName,
                  const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT_PTR nIDorHMenu,
                  void* lpParam = nullptr);
    virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName,
                        DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID);
    virtual BOOL DestroyWindow();

    // Messages.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A message a child sent to its parent (owner drawing, notifications),
    // offered back to the child first; TRUE when the child handled it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* pResult);
    // Calls the original procedure with the message being handled now.
    LRESULT Default();

    // Whether command nID may run from this window now (its route handles
    // it and no update handler disables it).
    BOOL IsCommandEnabled(UINT nID);

    // Thin wrappers.
    LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return ::SendMessageA(m_hWnd, m, w, l);
    }
    BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return ::PostMessageA(m_hWnd, m, w, l);
    }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL bErase = TRUE) {
        ::InvalidateRect(m_hWnd, nullptr, bErase);
    }
    void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
    void ScreenToClient(RECT* r) const;
    void ClientToScreen(RECT* r) const;
    void MoveWindow(const RECT& r, BOOL bRepaint = TRUE);
    void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
    CString GetWindowText() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) {
        return ::EnableWindow(m_hWnd, bEnable);
    }
    CWnd* SetFocus();
    CWnd* GetParent() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
    BOOL SetMenu(HMENU hMenu) { return ::SetMenu(m_hWnd, hMenu); }
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The frame window that contains this window (null when none).
    CFrameWnd* GetParentFrame() const;
    // This window as a frame: null unless it is one.
    virtual CFrameWnd* AsFrameWnd() { return nullptr; }

protected:
    // The end of a window object, run exactly once for each window it had:
    // after the window's last message (WM_NCDESTROY), and also for a
    // creation that failed, whether or not a window was made for it (the
    // creation's PreCreateWindow, its window, WM_NCCREATE or WM_CREATE
    // failed). Objects that belong to their window (frames, views, the
    // preview, dock bars, floating frames) delete themselves here, always;
    // so once their creation has been asked for, their creator never frees
    // them. Objects that don't (members, dialogs on the stack) only let go
    // of what they hold. (A window that the object's own destructor
    // destroys ends with the object: its override is no longer there.)
    virtual void PostNcDestroy() {}

    int OnCreate(LPCREATESTRUCTA) { return (int)Default(); }
    void OnDestroy() { Default(); }
    void OnClose() { Default(); }
    void OnPaint() { Default(); }
    void OnSize(UINT, int, int) { Default(); }
    BOOL OnEraseBkgnd(HDC) { return (BOOL)Default(); }
    void OnSetFocus(HWND) { Default(); }

    // The procedure the window had before it was subclassed.
    WNDPROC m_pfnSuper = nullptr;

    // Registers (once) a window class of the framework's with this icon.
    static const char* RegisterFrameworkClass(UINT nClassStyle, HCURSOR,
                                              HBRUSH, HICON);

private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AfxCbtHook(int, WPARAM, LPARAM);
    friend BOOL AfxUnhookWindowCreate();
    static void EndUnusedCreation(CWnd* pWnd, HWND bound);
    void Attach(HWND hWnd);
    void Detach();
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* pResult);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);

// A creation of the framework's begins: the creation hook binds pWnd to the
// first window created from now on. Each call is paired with one call of
// AfxUnhookWindowCreate once the creating function returned; it ends pWnd
// (PostNcDestroy) when the creation left no live window, so pWnd may be
// gone after it. TRUE when a window took pWnd.
void AfxHookWindowCreate(CWnd* pWnd);
BOOL AfxUnhookWindowCreate();
