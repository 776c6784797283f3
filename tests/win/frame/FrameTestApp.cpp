#include "tests/win/frame/FrameTestApp.h"

#include "framework/win/CDocument.h"
#include "framework/win/CView.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"

#include <algorithm>

int CSpyFrame::s_live = 0;

namespace {
CObject* CreateSpyFrame() { return new CSpyFrame; }

// Recent files of earlier runs in this prefix would replace the menu's
// placeholder: every test starts without.
void ForgetRecentFiles() {
    // The result is ignored, as the key need not exist.
    RegDeleteKeyA(HKEY_CURRENT_USER,
                  "Software\\Local AppWizard-Generated Applications\\korvex\\"
                  "Recent File List");
}
}  // namespace

std::string ProgramClassOf(CCmdTarget* pTarget) {
    // The casts also match derived classes, so the recording frame is reported as CMainFrame.
    // Other targets give their runtime class name, and null gives an empty text.
    if (dynamic_cast<CKorvexApp*>(pTarget)) return "CKorvexApp";
    if (dynamic_cast<CKorvexDoc*>(pTarget)) return "CKorvexDoc";
    if (dynamic_cast<CKorvexView*>(pTarget)) return "CKorvexView";
    if (dynamic_cast<CMainFrame*>(pTarget)) return "CMainFrame";
    return pTarget ? pTarget->GetRuntimeClass()->m_lpszClassName : "";
}

BOOL CSpyFrame::OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                         AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A call with pHandlerInfo only asks who would handle the command, and other codes aren't
    // commands being run; both pass through unrecorded.
    if (nCode != CN_COMMAND || pHandlerInfo)
        return CMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // Passing info finds the handler without running it, so the command is recorded before it has
    // any effect. The info is read only when a handler was found. A command in m_notRun then
    // reports success without running.
    AFX_CMDHANDLERINFO info;
    BOOL handled = CMainFrame::OnCmdMsg(nID, nCode, pExtra, &info);
    m_dispatched.push_back({nID, handled ? ProgramClassOf(info.pTarget) : ""});
    if (!handled) return FALSE;
    if (m_notRun.count(nID)) return TRUE;
    return CMainFrame::OnCmdMsg(nID, nCode, pExtra, nullptr);
}

CFrameTestApp::CFrameTestApp() {
    AfxWinInit(this, GetModuleHandleA(nullptr), const_cast<char*>(""),
               SW_SHOWNORMAL);
    // Saved before it is replaced, so the destructor can restore it.
    m_pfnOldFactory = RUNTIME_CLASS(CMainFrame)->m_pfnCreateObject;
    RUNTIME_CLASS(CMainFrame)->m_pfnCreateObject = &CreateSpyFrame;
    ForgetRecentFiles();
}

CFrameTestApp::~CFrameTestApp() {
    Close();
    RUNTIME_CLASS(CMainFrame)->m_pfnCreateObject = m_pfnOldFactory;
}

BOOL CFrameTestApp::Start() {
    BOOL ok = InitInstance();
    Idle();
    return ok;
}

CSpyFrame* CFrameTestApp::Frame() const {
    return dynamic_cast<CSpyFrame*>(m_pMainWnd);
}

void CFrameTestApp::Idle() {
    // Idle work can post messages of its own, hence the second pumping.
    PumpMessages();
    OnIdle(0);
    PumpMessages();
}

void CFrameTestApp::Close() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) {
        // The document is reached through the frame, so its modified flag has to be cleared before
        // the window is destroyed.
        if (CDocument* doc = Frame() ? Frame()->GetActiveDocument() : nullptr)
            doc->SetModifiedFlag(FALSE);
        m_pMainWnd->DestroyWindow();
    }
    PumpMessages();
    CWnd::DeleteTempMap();
}

int CFrameTestApp::DoMessageBox(const char* lpszPrompt, UINT, UINT) {
    // No box is shown, which would wait for a user; the prompt is kept and the prepared answer
    // returned.
    m_boxes.push_back(lpszPrompt);
    return m_answer;
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Dropped, so that the end of one program does not stop the pumping for the next.
        if (msg.message == WM_QUIT) continue;
        CWinApp* app = AfxGetApp();
        if (app && app->PreTranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

namespace {
// Pumps until done() holds or ms pass; between looks it waits for the next
// message, or 10 ms for states that no message announces (a thread's end,
// a pixel). With idle, the application's idle work runs after each pump.
bool PumpWhile(const std::function<bool()>& done, DWORD ms, bool idle) {
    DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        if (idle)
            if (auto* app = dynamic_cast<CFrameTestApp*>(AfxGetApp())) app->Idle();
        if (done()) return true;
        DWORD spent = GetTickCount() - start;
        if (spent >= ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(10, ms - spent),
                                  QS_ALLINPUT);
    }
}

bool HasUnpaintedWindow(HWND hWnd) {
    if (IsWindowVisible(hWnd) && GetUpdateRect(hWnd, nullptr, FALSE)) return true;
    for (HWND child = GetWindow(hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HasUnpaintedWindow(child)) return true;
    return false;
}

BOOL CALLBACK FindUnpainted(HWND hWnd, LPARAM found) {
    if (!HasUnpaintedWindow(hWnd)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// No modal loop of the system runs on this thread: no menu is open, no
// window is moved or sized by the system, nothing holds the mouse.
bool NoModalLoop() {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &info)) return GetCapture() == nullptr;
    return !(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_INMOVESIZE |
                           GUI_SYSTEMMENUMODE)) &&
           info.hwndCapture == nullptr;
}
}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    return PumpWhile(done, ms, true);
}

bool NothingLeftToPaint() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindUnpainted, reinterpret_cast<LPARAM>(&found));
    return !found;
}

bool PumpUntilSettled(DWORD ms) {
    return PumpWhile([] { return NothingLeftToPaint() && GetQueueStatus(QS_ALLINPUT) == 0; },
                     ms, false);
}

std::string PaneText(CSpyFrame* pFrame, int nIndex) {
    return pFrame->StatusBar().GetPaneText(nIndex).GetString();
}

RECT ScreenRect(HWND hWnd) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(hWnd, &r);
    return r;
}

namespace {
// The input sent last, and whether this thread has taken it from its queue
// yet (whichever loop took it: the message loop, a menu's, a drag's or the
// system's sizing loop). Hooks of this thread see every mouse and key
// message as it is taken.
struct AwaitedInput {
    enum Kind { kNone, kMouseAt, kButton, kKeyUp } kind = kNone;
    POINT at = {0, 0};
    bool down = false;
    UINT vk = 0;
    bool arrived = true;
};
AwaitedInput g_awaited;

bool IsButtonMessage(WPARAM msg, bool down) {
    if (down)
        return msg == WM_LBUTTONDOWN || msg == WM_NCLBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
               msg == WM_NCLBUTTONDBLCLK;
    return msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP;
}

LRESULT CALLBACK WatchMouse(int code, WPARAM msg, LPARAM lParam) {
    if (code == HC_ACTION && !g_awaited.arrived) {
        const POINT pt = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->pt;
        if (g_awaited.kind == AwaitedInput::kMouseAt)
            g_awaited.arrived = pt.x == g_awaited.at.x && pt.y == g_awaited.at.y;
        else if (g_awaited.kind == AwaitedInput::kButton)
            g_awaited.arrived = IsButtonMessage(msg, g_awaited.down);
    }
    return CallNextHookEx(nullptr, code, msg, lParam);
}

LRESULT CALLBACK WatchKeys(int code, WPARAM vk, LPARAM lParam) {
    const bool keyUp = (lParam & 0x80000000) != 0;
    if (code == HC_ACTION && !g_awaited.arrived && g_awaited.kind == AwaitedInput::kKeyUp &&
        keyUp && vk == g_awaited.vk)
        g_awaited.arrived = true;
    return CallNextHookEx(nullptr, code, vk, lParam);
}

void Await(const AwaitedInput& input) {
    static HHOOK mouse = SetWindowsHookExA(WH_MOUSE, WatchMouse, nullptr, GetCurrentThreadId());
    static HHOOK keys = SetWindowsHookExA(WH_KEYBOARD, WatchKeys, nullptr, GetCurrentThreadId());
    (void)mouse;
    (void)keys;
    g_awaited = input;
    g_awaited.arrived = false;
}

bool IsExtendedKey(UINT vk) {
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT: case VK_UP:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

INPUT KeyInput(UINT vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(vk);
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) |
                    (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}
}  // namespace

bool InputArrived() { return g_awaited.arrived; }

void SendKey(UINT vk, bool ctrl, bool shift, bool alt) {
    std::vector<INPUT> in;
    if (ctrl) in.push_back(KeyInput(VK_CONTROL, false));
    if (shift) in.push_back(KeyInput(VK_SHIFT, false));
    if (alt) in.push_back(KeyInput(VK_MENU, false));
    in.push_back(KeyInput(vk, false));
    in.push_back(KeyInput(vk, true));
    if (alt) in.push_back(KeyInput(VK_MENU, true));
    if (shift) in.push_back(KeyInput(VK_SHIFT, true));
    if (ctrl) in.push_back(KeyInput(VK_CONTROL, true));
    AwaitedInput last;
    last.kind = AwaitedInput::kKeyUp;
    last.vk = in.back().ki.wVk;
    Await(last);
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

bool PressKey(UINT vk, bool ctrl, bool shift, bool alt) {
    SendKey(vk, ctrl, shift, alt);
    return PumpWhile(InputArrived, 20000, false) && PumpUntilSettled();
}

namespace {
INPUT MouseInput(DWORD flags, int x, int y) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute positions run over 65536 steps per screen; the added half pixel keeps rounding from
    // landing one pixel short. On a screen 1920 wide, x 100 gives 3430, which maps back to 100;
    // without it 3413 would map to 99.
    in.mi.dx = (x * 65536 + 32768) / GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (y * 65536 + 32768) / GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}
}  // namespace

// The system may hold the pointer back (a window's sizing clips it): the
// move awaited is to where the pointer went. A move that did not move it
// may bring no message, and then nothing is awaited.
void MoveMouse(int x, int y) {
    POINT was = {0, 0}, now = {0, 0};
    GetCursorPos(&was);
    INPUT in = MouseInput(0, x, y);
    SendInput(1, &in, sizeof in);
    GetCursorPos(&now);
    AwaitedInput move;
    move.kind = AwaitedInput::kMouseAt;
    move.at = now;
    Await(move);
    if (now.x == was.x && now.y == was.y) g_awaited.arrived = true;
}

// The position goes with the button: a release is never reported at an
// older place than the last move.
void MouseButton(bool down, int x, int y) {
    AwaitedInput button;
    button.kind = AwaitedInput::kButton;
    button.down = down;
    Await(button);
    INPUT in = MouseInput(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, x, y);
    SendInput(1, &in, sizeof in);
}

void PlaceFrame(CFrameWnd* pFrame) {
    const HWND hFrame = pFrame->m_hWnd;
    SetWindowPos(hFrame, HWND_TOP, 40, 40, 800, 600, SWP_SHOWWINDOW);
    SetForegroundWindow(hFrame);
    PumpUntil([=] {
        RECT r = ScreenRect(hFrame);
        return GetForegroundWindow() == hFrame && r.left == 40 && r.top == 40 &&
               r.right == 840 && r.bottom == 640 && NothingLeftToPaint();
    });
    if (CView* view = pFrame->GetActiveView()) {
        const HWND hView = view->m_hWnd;
        ::SetFocus(hView);
        PumpUntil([=] { return GetFocus() == hView; });
    }
    PumpUntilSettled();
}

namespace {
std::vector<std::function<void()>> g_steps;
size_t g_nextStep = 0;

// A step waits until the input of the one before has been taken by the
// program (a tick comes only once the queue is empty, so also after all
// that input brought).
// A step whose input never comes fails the test; the next steps still run,
// so that a modal loop a press began is ended by its release.
const DWORD kStepGiveUpMs = 20000;
DWORD g_stepStarted = 0;

void CALLBACK RunNextStep(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!InputArrived()) {
        if (GetTickCount() - g_stepStarted < kStepGiveUpMs) return;
        ADD_FAILURE() << "the input of step " << g_nextStep << " never reached the program";
        g_awaited.arrived = true;
    }
    if (g_nextStep >= g_steps.size()) {
        KillTimer(nullptr, timer);
        return;
    }
    g_stepStarted = GetTickCount();
    g_steps[g_nextStep++]();
}
}  // namespace

void PlayInput(const std::vector<std::function<void()>>& steps, DWORD intervalMs) {
    g_steps = steps;
    g_nextStep = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, intervalMs, &RunNextStep);
    bool played = PumpWhile([] { return g_nextStep >= g_steps.size() && InputArrived(); },
                            kStepGiveUpMs * (steps.size() + 1), false);
    KillTimer(nullptr, timer);
    if (!played) ADD_FAILURE() << "only " << g_nextStep << " of " << g_steps.size() << " steps ran";
    if (!PumpWhile([] { return NoModalLoop() && GetQueueStatus(QS_ALLINPUT) == 0; }, 20000, false))
        ADD_FAILURE() << "after the input a menu, drag or sizing loop stayed open, or messages kept coming";
}
