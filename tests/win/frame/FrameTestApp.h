// The program's application object started by a test instead of the entry
// point, with a main frame the test can look into: the frame is the
// program's CMainFrame, made through its runtime class as usual, with a
// thin subclass that exposes its bars and records the commands that reach
// it. Message boxes are recorded and answered instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/CKorvexApp.h"
#include "app/CMainFrame.h"
#include "framework/win/CStatusBar.h"
#include "framework/win/CToolBar.h"

// A command as it reached the frame: which class on the route handles it
// ("" when none does).
struct CDispatched {
    UINT nID;
    std::string handler;
};

class CSpyFrame : public CMainFrame {
public:
    CToolBar& ToolBar() { return m_toolBar; }
    CStatusBar& StatusBar() { return m_statusBar; }
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                  AFX_CMDHANDLERINFO* pHandlerInfo) override;

    static int s_live;  // frames alive now
    CSpyFrame() { ++s_live; }
    ~CSpyFrame() override { --s_live; }

    std::vector<CDispatched> m_dispatched;
    // Commands that are recorded but not run (their dialogs would wait
    // for a person).
    std::set<UINT> m_notRun;
};

class CFrameTestApp : public CKorvexApp {
public:
    CFrameTestApp();
    ~CFrameTestApp() override;

    // The program's start-up: template, command line (none), first
    // document, frame and view. FALSE when it fails.
    BOOL Start();
    CSpyFrame* Frame() const;
    // Handles what is queued, then runs the idle-time update.
    void Idle();
    // Closes the main window, if any, and handles what follows.
    void Close();

    int DoMessageBox(const char* lpszPrompt, UINT nType, UINT nIDPrompt) override;
    std::vector<std::string> m_boxes;
    int m_answer = IDNO;

private:
    CObject* (*m_pfnOldFactory)() = nullptr;
};

// The program's class a command target is: "CKorvexApp", "CKorvexDoc",
// "CKorvexView" or "CMainFrame".
std::string ProgramClassOf(CCmdTarget* pTarget);

// Handles and dispatches whatever is queued now (through the application's
// PreTranslateMessage, as the message loop does).
void PumpMessages();
// Runs PumpMessages (and the application's idle work) until done() holds or
// ms milliseconds have passed; returns whether it holds.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000);
// Whether no window of this thread has anything left to paint.
bool NothingLeftToPaint();
// Runs PumpMessages until the thread's queue is empty and every window of
// it painted (at most ms milliseconds); returns whether it got there.
bool PumpUntilSettled(DWORD ms = 10000);

// The text of pane nIndex of the frame's status bar.
std::string PaneText(CSpyFrame* pFrame, int nIndex);
// A window's rectangle in screen coordinates.
RECT ScreenRect(HWND hWnd);

// Real input, as the system delivers it to whatever is under the pointer
// or has the keyboard. Each call awaits its input: InputArrived() tells
// when this thread has taken it from its queue (for a key, its last
// release).
void SendKey(UINT vk, bool ctrl = false, bool shift = false, bool alt = false);
void MoveMouse(int x, int y);
// The left button, pressed or released with the pointer at (x, y).
void MouseButton(bool down, int x, int y);
bool InputArrived();
// SendKey, then handles messages until the key's release has been taken
// and all that followed it handled; returns whether that happened.
bool PressKey(UINT vk, bool ctrl = false, bool shift = false, bool alt = false);
// Runs the steps one by one from a timer that also fires inside modal loops
// (a drag, the system's sizing, a menu), while handling messages: a step
// runs once the input of the step before has been taken and handled, and
// at least interval ms after it (the pace of a hand). Returns when all ran,
// their input was handled and no menu, drag or sizing loop is left open.
void PlayInput(const std::vector<std::function<void()>>& steps,
               DWORD intervalMs = 150);
// Brings the frame to the front at a known place and size.
void PlaceFrame(CFrameWnd* pFrame);

// A test with the program started and its frame placed and idle.
class CStartedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.Start());
        frame = app.Frame();
        ASSERT_NE(nullptr, frame);
        PlaceFrame(frame);
        app.Idle();
    }
    CFrameTestApp app;
    CSpyFrame* frame = nullptr;
};
