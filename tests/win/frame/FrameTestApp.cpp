/*
 * Runs the program inside the test process with a frame that records its commands, and drives it
 * with real mouse and keyboard input. The app object swaps the main frame's factory when it is
 * constructed, so InitInstance makes the recording frame, and puts the old one back when
 * destroyed. Input only enters the system's queue, so the pump functions must run before its
 * effects can be seen. Longer input is played from a timer through globals, so only one such
 * sequence can run at a time.
 */
#include "tests/win/frame/FrameTestApp.h"

#include "framework/win/CDocument.h"
#include "framework/win/CView.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"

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

void PumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    // Pumps at least once, even for 0 ms. The unsigned difference stays right when the tick count
    // wraps.
    do {
        PumpMessages();
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        // Idle work is needed here because some of what tests wait for, such as pane texts, is
        // updated only then.
        if (auto* app = dynamic_cast<CFrameTestApp*>(AfxGetApp())) app->Idle();
        if (done()) return true;
        if (GetTickCount() - start >= ms) return false;
        Sleep(10);
    }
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

void SendKey(UINT vk, bool ctrl, bool shift, bool alt) {
    // Modifiers go down before the key and come up after it in reverse order, all in one SendInput
    // call so that other input can't fall in between.
    std::vector<INPUT> in;
    if (ctrl) in.push_back(KeyInput(VK_CONTROL, false));
    if (shift) in.push_back(KeyInput(VK_SHIFT, false));
    if (alt) in.push_back(KeyInput(VK_MENU, false));
    in.push_back(KeyInput(vk, false));
    in.push_back(KeyInput(vk, true));
    if (alt) in.push_back(KeyInput(VK_MENU, true));
    if (shift) in.push_back(KeyInput(VK_SHIFT, true));
    if (ctrl) in.push_back(KeyInput(VK_CONTROL, true));
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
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

void MoveMouse(int x, int y) {
    INPUT in = MouseInput(0, x, y);
    SendInput(1, &in, sizeof in);
}

// The position goes with the button: a release is never reported at an
// older place than the last move.
void MouseButton(bool down, int x, int y) {
    INPUT in = MouseInput(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, x, y);
    SendInput(1, &in, sizeof in);
}

void PlaceFrame(CFrameWnd* pFrame) {
    SetWindowPos(pFrame->m_hWnd, HWND_TOP, 40, 40, 800, 600, SWP_SHOWWINDOW);
    SetForegroundWindow(pFrame->m_hWnd);
    PumpFor(200);
    if (CView* view = pFrame->GetActiveView()) ::SetFocus(view->m_hWnd);
    PumpFor(100);
}

namespace {
std::vector<std::function<void()>> g_steps;
size_t g_nextStep = 0;

void CALLBACK RunNextStep(HWND, UINT, UINT_PTR timer, DWORD) {
    if (g_nextStep >= g_steps.size()) {
        KillTimer(nullptr, timer);
        return;
    }
    // The index moves on before the step is called, so a step that enters its own message loop
    // doesn't hold up the next ones.
    g_steps[g_nextStep++]();
}
}  // namespace

void PlayInput(const std::vector<std::function<void()>>& steps, DWORD intervalMs) {
    g_steps = steps;
    g_nextStep = 0;
    // A timer without a window is served by whichever loop dispatches this thread's messages,
    // including a modal one.
    UINT_PTR timer = SetTimer(nullptr, 0, intervalMs, &RunNextStep);
    // Gives up after 20 seconds, leaving the remaining steps unplayed.
    DWORD start = GetTickCount();
    while (g_nextStep < g_steps.size() && GetTickCount() - start < 20000) PumpFor(20);
    KillTimer(nullptr, timer);
    PumpFor(300);
}
