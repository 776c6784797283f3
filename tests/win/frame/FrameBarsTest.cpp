// The toolbar and the status bar of the running program, met with the real
// mouse and keyboard: their place around the view, the toolbar's images,
// prompts and tooltips, its clicks, docking on every edge, floating,
// reshaping and hiding; the status bar's panes and lock-key indicators.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CDocument.h"
#include "framework/win/CView.h"
#include "framework/win/HandleOwners.h"
#include "tests/win/frame/CommandTable.h"
#include "tests/win/frame/FrameTestApp.h"

namespace {

// Both corners are mapped in one call (count 2), so the result is in the same screen coordinates
// as ScreenRect and the two can be compared directly.
RECT ClientOnScreen(HWND hWnd) {
    RECT r;
    GetClientRect(hWnd, &r);
    MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A RECT's right and bottom lie just outside it, so no 1 is added: left 10 and right 33 make a
// width of 23.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Gives failure messages the corners in screen or client units, whichever the rectangle was taken
// in.
std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// A drag with the left button, as a hand does it.
void Drag(POINT from, POINT to) {
    // PlayInput runs each step after the input of the one before has been taken, so the drag also
    // advances inside a modal loop begun by the press. From (100,100) to (300,200) the pointer
    // passes (156,131) and (200,150). The extra 6 moves it on an axis that has no distance to
    // cover. The second move to the target changes nothing and awaits nothing; it lets one more
    // timer tick pass before the release.
    PlayInput({[=] { MoveMouse(from.x, from.y); },
               [=] { MouseButton(true, from.x, from.y); },
               [=] { MoveMouse(from.x + (to.x - from.x) / 4 + 6, from.y + (to.y - from.y) / 4 + 6); },
               [=] { MoveMouse((from.x + to.x) / 2, (from.y + to.y) / 2); },
               [=] { MoveMouse(to.x, to.y); },
               [=] { MoveMouse(to.x, to.y); },
               [=] { MouseButton(false, to.x, to.y); }});
}

// Returns after PlayInput has seen the input taken, the queue empty and no modal loop left, so a
// caller can check the effect at once.
void Click(POINT at, bool twice = false) {
    std::vector<std::function<void()>> steps = {[=] { MoveMouse(at.x, at.y); },
                                                [=] { MouseButton(true, at.x, at.y); },
                                                [=] { MouseButton(false, at.x, at.y); }};
    // The second press follows without a move between, because the system makes a double click of
    // two presses close in both time and place. The wait for a pressed button accepts the
    // double-click messages as well.
    if (twice) {
        steps.push_back([=] { MouseButton(true, at.x, at.y); });
        steps.push_back([=] { MouseButton(false, at.x, at.y); });
    }
    PlayInput(steps);
}

// The helpers read the windows afresh at each call and go through the frame member. They stay
// right after the toolbar has moved, and a test may point frame at another program's window, but
// it must not be null when they are called.
class FrameBarsTest : public CStartedFrameTest {
protected:

    CToolBar& Bar() { return frame->ToolBar(); }
    CStatusBar& Status() { return frame->StatusBar(); }
    HWND View() { return frame->GetActiveView()->m_hWnd; }
    // The dock bar the toolbar is in (0 when floating).
    UINT DockedOn() {
        // A docked toolbar is a grandchild of the frame, and the window between them carries the
        // AFX_IDW_DOCKBAR_ id of its edge. Callers also use the result as a condition, with 0
        // standing for not docked.
        HWND parent = ::GetParent(Bar().m_hWnd);
        return ::GetParent(parent) == frame->m_hWnd
                   ? static_cast<UINT>(GetDlgCtrlID(parent))
                   : 0;
    }
    // Tells floating from docked by the WS_POPUP bit of the toolbar's direct parent; a dock bar is
    // a child window and gives null.
    HWND FloatingWindow() {
        HWND parent = ::GetParent(Bar().m_hWnd);
        return parent && (GetWindowLongA(parent, GWL_STYLE) & WS_POPUP) ? parent : nullptr;
    }
    // Where the toolbar is taken to be dragged: its grip, or its floating
    // window's caption.
    POINT GrabPoint() {
        // The caption lies between the window's top and its client area's top: with these at 200
        // and 224 the point is at y = 213. It has to be taken again after each drag, since the
        // window has moved.
        if (HWND floating = FloatingWindow()) {
            RECT w = ScreenRect(floating), c = ClientOnScreen(floating);
            return POINT{(w.left + w.right) / 2 - 10, (w.top + c.top) / 2 + 1};
        }
        // The grip is at the leading end: the left end of a horizontal bar, the top end of a
        // vertical one. A bar at (40,60)-(832,88) is grabbed at (45,74).
        RECT r = ScreenRect(Bar().m_hWnd);
        if (Width(r) > Height(r)) return POINT{r.left + 5, (r.top + r.bottom) / 2};
        return POINT{(r.left + r.right) / 2, r.top + 5};
    }
    // The view fills what the docked bars leave of the client area.
    void ExpectViewFillsTheRest() {
        // Works by position, overlap and area together. The area sum alone could hide a gap behind
        // an equal overlap, so the toolbar and the view are also checked for not meeting. All
        // rectangles are in screen coordinates.
        RECT client = ClientOnScreen(frame->m_hWnd);
        RECT view = ScreenRect(View());
        RECT status = ScreenRect(Status().m_hWnd);
        EXPECT_EQ(status.bottom, client.bottom);
        // A toolbar docked at the bottom lies between the view and the status bar, so its height
        // separates the two. Hidden or docked elsewhere it adds nothing there.
        bool below = DockedOn() == AFX_IDW_DOCKBAR_BOTTOM && Bar().IsWindowVisible();
        EXPECT_EQ(status.top, view.bottom + (below ? Height(ScreenRect(Bar().m_hWnd)) : 0));
        // Rectangles that merely share an edge have an empty intersection, so a bar lying right
        // against the view passes.
        RECT bar = ScreenRect(Bar().m_hWnd), overlap;
        if (Bar().IsWindowVisible() && DockedOn()) {
            EXPECT_FALSE(IntersectRect(&overlap, &bar, &view))
                << "bar " << Describe(bar) << " view " << Describe(view);
        }
        // For a client area of 800 x 560 with a toolbar 28 high and a status bar 20 high, the view
        // must be 800 x 512: 409600 + 22400 + 16000 = 448000. A hidden or floating toolbar takes
        // no part in the sum.
        int area = Width(view) * Height(view) + Width(status) * Height(status);
        if (DockedOn() && Bar().IsWindowVisible()) area += Width(bar) * Height(bar);
        EXPECT_EQ(Width(client) * Height(client), area) << "gaps around the view";
    }
};

TEST_F(FrameBarsTest, StartsWithTheToolbarOnTopAndTheStatusBarAtTheBottom) {
    EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_TOP), DockedOn());
    EXPECT_EQ(AFX_IDW_TOOLBAR, Bar().GetDlgCtrlID());
    EXPECT_EQ(AFX_IDW_STATUS_BAR, Status().GetDlgCtrlID());
    // The styles are compared whole, not bit by bit, so one flag more or less fails here.
    EXPECT_EQ(0x2834u, Bar().GetBarStyle());
    EXPECT_EQ(0x8200u, Status().GetBarStyle());
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_ANY), Bar().GetDockStyle());
    // WS_POPUP is in the mask but not in the expected value: the bars must be visible children and
    // must not be popups.
    for (HWND bar : {Bar().m_hWnd, Status().m_hWnd})
        EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE),
                  GetWindowLongA(bar, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP));
    // The other edges' dock bars come when a bar first goes there.
    EXPECT_NE(nullptr, GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_TOP));
    RECT client = ClientOnScreen(frame->m_hWnd), bar = ScreenRect(Bar().m_hWnd);
    EXPECT_EQ(client.top, bar.top);
    EXPECT_EQ(Width(client), Width(bar));
    ExpectViewFillsTheRest();
    // Buttons of 23 x 22 around images of 16 x 15, one row.
    RECT first, last;
    // Items 0 and 9 are the two ends of the bar; their equal tops show that nothing between them
    // was wrapped to another row.
    Bar().GetItemRect(0, &first);
    Bar().GetItemRect(9, &last);
    EXPECT_EQ(23, Width(first));
    EXPECT_EQ(22, Height(first));
    EXPECT_EQ(first.top, last.top);
    EXPECT_EQ(1, Bar().GetRowCount());
}

// Grayed buttons show their image's shape in the 3-D colours only; the
// others are drawn in their own colours, and no two images are alike.
TEST_F(FrameBarsTest, ToolbarShowsItsEightImagesWithTheDisabledOnesGrayed) {
    // The pixels are read back from the window, so the bar is painted at once and the pump then
    // waits until no window of the thread has anything left to paint.
    RedrawWindow(Bar().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    ASSERT_TRUE(PumpUntilSettled());
    WindowDC dc(Bar().m_hWnd);
    std::vector<std::vector<COLORREF>> images;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (const CCommandRow& row : CommandTable()) {
        // A negative button index marks a command without a toolbar button; such rows have no item
        // rectangle to ask for.
        if (row.button < 0) continue;
        SCOPED_TRACE(row.tooltip);
        RECT r;
        Bar().GetItemRect(row.button, &r);
        std::vector<COLORREF> pixels;
        int coloured = 0, shaded = 0;
        // The image is centred in its button: (23 - 16) / 2 and (22 - 15) / 2 both give 3, which
        // leaves the button's edges out of the count.
        for (int y = r.top + 3; y < r.top + 3 + 15; ++y)
            for (int x = r.left + 3; x < r.left + 3 + 16; ++x) {
                COLORREF c = GetPixel(dc.Get(), x, y);
                pixels.push_back(c);
                // A pixel counts as coloured when it is none of the three 3-D colours, so the grey
                // shape of a disabled image adds to shaded and not to coloured.
                coloured += c != face && c != shadow && c != light;
                shaded += c == shadow;
            }
        // Each image has 16 x 15 = 240 pixels; the limits ask for clearly more than a few stray
        // ones without fixing the exact drawing.
        if (row.enabled) {
            EXPECT_GT(coloured, 20);
        } else {
            EXPECT_EQ(0, coloured);
            EXPECT_GT(shaded, 10);
        }
        // The pixels were gathered in the same row order for each button, so comparing the vectors
        // compares the images place by place.
        for (const auto& other : images) EXPECT_NE(other, pixels) << "two images alike";
        images.push_back(pixels);
    }
    // Also catches a table with too few button rows, for which the loop above would pass without
    // having looked at all the images.
    EXPECT_EQ(8u, images.size());
}

// A new button-face colour reaches the images' background too.
TEST_F(FrameBarsTest, ToolbarImagesTakeNewSystemColours) {
    // System colours belong to the whole session, not to this program. The guard reads the old
    // colour when it is constructed, so it must stand before the change, and its destructor puts
    // the colour back even when an ASSERT leaves the test early.
    struct ColourGuard {
        COLORREF old = GetSysColor(COLOR_BTNFACE);
        ~ColourGuard() {
            INT which = COLOR_BTNFACE;
            SetSysColors(1, &which, &old);
        }
    } guard;
    const COLORREF wanted = RGB(200, 176, 152);
    INT which = COLOR_BTNFACE;
    ASSERT_TRUE(SetSysColors(1, &which, &wanted));
    ASSERT_EQ(wanted, GetSysColor(COLOR_BTNFACE));
    RedrawWindow(Bar().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    RECT r;
    Bar().GetItemRect(0, &r);  // New: a page on the face colour
    WindowDC dc(Bar().m_hWnd);
    // Reads the screen anew at each call, so the wait below sees the repaint as soon as it has
    // happened.
    auto corner = [&] { return GetPixel(dc.Get(), r.left + 3, r.top + 3); };  // the image's first pixel
    // The colour change reaches the bar as a message to every window.
    PumpUntil([&] { return NothingLeftToPaint() && corner() == wanted; });
    // The result of the wait is not used; after a timeout this check fails and shows the colour
    // actually found.
    EXPECT_EQ(wanted, corner());
}

TEST_F(FrameBarsTest, RestingOnAButtonShowsItsPromptAndItsTooltip) {
    for (const CCommandRow& row : CommandTable()) {
        if (row.button < 0) continue;
        SCOPED_TRACE(row.tooltip);
        RECT r;
        Bar().GetItemRect(row.button, &r);
        // Item rectangles are in the bar's client coordinates, while the mouse is moved in screen
        // coordinates.
        MapWindowPoints(Bar().m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        POINT c = Center(r);
        MoveMouse(c.x, c.y);
        HWND tip = Bar().GetToolTipWnd();
        ASSERT_NE(nullptr, tip);
        char text[128] = "";
        // Asks the tooltip control which text it shows now. The buffer is emptied first, so a
        // query that fills in nothing yields "" and not the text of the button before. The V2 size
        // leaves out the structure's newest member, which older common controls do not accept.
        auto tipText = [&] {
            text[0] = '\0';
            TTTOOLINFOA tool = {};
            tool.cbSize = TTTOOLINFOA_V2_SIZE;
            tool.lpszText = text;
            SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
            return std::string(text);
        };
        // The tooltip shows after the system's hover delay, later under load.
        PumpUntil([&] {
            return PaneText(frame, 0) == row.prompt && IsWindowVisible(tip) &&
                   tipText() == row.tooltip;
        });
        // The three parts are checked again one by one, so that a timeout tells whether the
        // prompt, the window or its text was missing.
        EXPECT_EQ(row.prompt, PaneText(frame, 0));
        EXPECT_TRUE(IsWindowVisible(tip));
        EXPECT_EQ(std::string(row.tooltip), tipText());
    }
    // Leaving the bar must bring the idle message back; the view's centre is a place where no
    // button is under the pointer.
    POINT away = Center(ScreenRect(View()));
    MoveMouse(away.x, away.y);
    PumpUntil([&] { return PaneText(frame, 0) == "Ready"; });
    EXPECT_EQ("Ready", PaneText(frame, 0));
}

// The tooltip window ends with the bar's tooltip style, or with its owner;
// asked for again, the bar makes a new one with a tool for every button.
TEST_F(FrameBarsTest, AnEndedTooltipWindowIsMadeAgainWhenAskedFor) {
    const DWORD style = Bar().GetBarStyle();
    LRESULT buttons = 0;
    // Counts the table's commands that have a button. Separators are not in that number, so the
    // new tooltip window must have no tool for them.
    for (const CCommandRow& row : CommandTable()) buttons += row.button >= 0;
    struct Row {
        const char* name;
        std::function<void(HWND)> end;
    };
    const Row rows[] = {
        {"tooltips switched off, then on",
         [&](HWND) {
             // The handle must be gone while the style is off; setting the saved style back allows
             // a new window but is not what is checked here. The new one is asked for after the
             // row has ended.
             Bar().SetBarStyle(style & ~CBRS_TOOLTIPS);
             EXPECT_EQ(nullptr, Bar().GetToolTipWnd());
             Bar().SetBarStyle(style);
         }},
        {"destroyed by the system, as its owner's end does",
         [](HWND tip) { DestroyWindow(tip); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The second row starts from the window that the first one had made again, so it also
        // shows that such a window can be replaced in its turn.
        HWND tip = Bar().GetToolTipWnd();
        ASSERT_TRUE(IsWindow(tip));
        row.end(tip);
        EXPECT_FALSE(IsWindow(tip));
        HWND again = Bar().GetToolTipWnd();
        ASSERT_TRUE(IsWindow(again));
        EXPECT_EQ(buttons, SendMessageA(again, TTM_GETTOOLCOUNT, 0, 0));
    }
}

TEST_F(FrameBarsTest, ClickingAButtonRunsItsCommandUnlessItIsGrayed) {
    for (const CCommandRow& row : CommandTable()) {
        if (row.button < 0) continue;
        SCOPED_TRACE(row.tooltip);
        // The spy frame records these commands and reports them handled without running them, so
        // none of them opens a dialog that would hold up the test. Other commands, such as New,
        // really run.
        frame->m_notRun = {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, ID_APP_ABOUT};
        frame->m_dispatched.clear();
        RECT r;
        Bar().GetItemRect(row.button, &r);
        MapWindowPoints(Bar().m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        Click(Center(r));
        if (row.enabled) {
            // Must stop the test when it fails, since the next lines index the first entry.
            // Exactly one entry also shows that one click does not send the command twice.
            ASSERT_EQ(1u, frame->m_dispatched.size());
            EXPECT_EQ(row.nID, frame->m_dispatched[0].nID);
            // The handler name is empty when no object took the command, so this tells a command
            // that was handled from one merely sent.
            EXPECT_FALSE(frame->m_dispatched[0].handler.empty());
        } else {
            EXPECT_TRUE(frame->m_dispatched.empty());
        }
        // Holds for grayed buttons too: after the release none may be left drawn as pressed.
        EXPECT_EQ(0u, Bar().GetButtonStyle(row.button) & TBBS_PRESSED);
    }
}

// One drop and what must come of it; vertical is the expected shape, checked as height greater
// than width.
struct DockRow {
    const char* where;
    UINT dockBar;  // 0: floating
    bool vertical;
};

TEST_F(FrameBarsTest, DraggingTheToolbarDocksItOnAnyEdgeOrFloatsIt) {
    // The order matters, since each drag starts where the last one ended. The rows go from edge to
    // edge (left, right, bottom), from an edge to floating, and from floating back to an edge.
    const DockRow rows[] = {
        {"left edge", AFX_IDW_DOCKBAR_LEFT, true},
        {"right edge", AFX_IDW_DOCKBAR_RIGHT, true},
        {"bottom edge", AFX_IDW_DOCKBAR_BOTTOM, false},
        {"middle", 0, false},
        {"top edge", AFX_IDW_DOCKBAR_TOP, false},
        {"middle", 0, false},
        {"left edge", AFX_IDW_DOCKBAR_LEFT, true},
    };
    for (const DockRow& row : rows) {
        SCOPED_TRACE(row.where);
        RECT view = ScreenRect(View());
        RECT client = ClientOnScreen(frame->m_hWnd);
        RECT status = ScreenRect(Status().m_hWnd);
        // The target starts at the view's centre and one coordinate is replaced for an edge. The
        // rectangles are measured in each round, because docking has moved the view.
        POINT to = Center(view);
        switch (row.dockBar) {
        case AFX_IDW_DOCKBAR_LEFT: to.x = client.left + 4; break;
        case AFX_IDW_DOCKBAR_RIGHT: to.x = client.right - 4; break;
        // The status bar holds the frame's lower end, so the bottom edge for docking is just above
        // it: with its top at 600 the drop is at y = 596.
        case AFX_IDW_DOCKBAR_BOTTOM: to.y = status.top - 4; break;
        case AFX_IDW_DOCKBAR_TOP: to.y = client.top + 4; break;
        default: break;
        }
        Drag(GrabPoint(), to);
        EXPECT_EQ(row.dockBar, DockedOn());
        RECT bar = ScreenRect(Bar().m_hWnd);
        EXPECT_EQ(row.vertical, Height(bar) > Width(bar)) << Describe(bar);
        EXPECT_TRUE(Bar().IsWindowVisible());
        if (!row.dockBar) {
            HWND floating = FloatingWindow();
            ASSERT_NE(nullptr, floating);
            EXPECT_TRUE(GetWindowLongA(floating, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
            // Being owned by the frame keeps the floating window above it and hides and ends it
            // together with the frame.
            EXPECT_EQ(frame->m_hWnd, GetWindow(floating, GW_OWNER));
            RECT window = ScreenRect(floating);
            EXPECT_TRUE(PtInRect(&window, to)) << "it floats away from where it was dropped";
            EXPECT_TRUE(Bar().IsFloating());
        }
        ExpectViewFillsTheRest();
    }
}

TEST_F(FrameBarsTest, DoubleClickingAFloatingToolbarsCaptionDocksItWhereItWas) {
    RECT client = ClientOnScreen(frame->m_hWnd);
    // The toolbar starts at the top, so it is first docked at the right. Coming back there later
    // shows that the last place is remembered, not merely the starting one.
    Drag(GrabPoint(), POINT{client.right - 4, (client.top + client.bottom) / 2});
    ASSERT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), DockedOn());
    Drag(GrabPoint(), Center(ScreenRect(View())));
    ASSERT_NE(nullptr, FloatingWindow());
    // The grab point of a floating toolbar is in its caption, so both clicks fall on the caption
    // and not on a button.
    Click(GrabPoint(), true);
    EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), DockedOn());
    EXPECT_EQ(nullptr, FloatingWindow());
    ExpectViewFillsTheRest();
}

TEST_F(FrameBarsTest, DraggingAFloatingToolbarsBorderReshapesItIntoRows) {
    Drag(GrabPoint(), Center(ScreenRect(View())));
    HWND floating = FloatingWindow();
    ASSERT_NE(nullptr, floating);
    ASSERT_EQ(1, Bar().GetRowCount());
    // The right border, halfway along it.
    auto rightBorder = [floating]() {
        RECT w = ScreenRect(floating), c = ClientOnScreen(floating);
        return POINT{w.right - 2, (c.top + c.bottom) / 2};
    };
    RECT before = ScreenRect(floating);
    POINT from = rightBorder();
    // Pulls the border in by half the window's width, from 250 to about 125. The row count decides
    // the final size, so the checks below ask for narrower and higher, not for exact numbers.
    Drag(from, POINT{from.x - Width(before) / 2, from.y});
    RECT narrow = ScreenRect(floating);
    int rows = Bar().GetRowCount();
    EXPECT_GT(rows, 1);
    EXPECT_LT(Width(narrow), Width(before));
    EXPECT_GT(Height(narrow), Height(before));
    // Every button still inside the window.
    RECT inside = ClientOnScreen(floating);
    // A button's intersection with the client area equals the button itself only when it lies
    // wholly inside, so one cut by a single pixel is found.
    for (int i = 0; i < Bar().GetCount(); ++i) {
        if (Bar().GetItemID(i) == ID_SEPARATOR) continue;
        RECT r;
        Bar().GetItemRect(i, &r);
        MapWindowPoints(Bar().m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        RECT both;
        IntersectRect(&both, &r, &inside);
        EXPECT_TRUE(EqualRect(&both, &r)) << "button " << i << " cut off";
    }
    // (Pulled wide again it is one row: the end-to-end test drags it back.)
}

TEST_F(FrameBarsTest, AHiddenToolbarComesBackWhereItWas) {
    struct Place {
        const char* where;
        UINT dockBar;
    };
    for (Place place : {Place{"left edge", AFX_IDW_DOCKBAR_LEFT}, Place{"floating", 0},
                        Place{"bottom edge", AFX_IDW_DOCKBAR_BOTTOM}}) {
        SCOPED_TRACE(place.where);
        RECT client = ClientOnScreen(frame->m_hWnd);
        POINT to = Center(ScreenRect(View()));
        if (place.dockBar == AFX_IDW_DOCKBAR_LEFT) to.x = client.left + 4;
        if (place.dockBar == AFX_IDW_DOCKBAR_BOTTOM)
            to.y = ScreenRect(Status().m_hWnd).top - 4;
        Drag(GrabPoint(), to);
        ASSERT_EQ(place.dockBar, DockedOn());
        RECT before = ScreenRect(Bar().m_hWnd);
        // Taken before the toolbar is hidden, so that the floating window itself can be checked
        // for having gone with it.
        HWND floating = FloatingWindow();

        // The same command hides and shows the bar. The idle call after it lets the frame finish
        // its layout before anything is measured.
        frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
        app.Idle();
        EXPECT_FALSE(Bar().IsWindowVisible());
        if (floating) {
            EXPECT_FALSE(IsWindowVisible(floating));
        }
        // With the toolbar hidden the helper counts the view and the status bar alone, so the view
        // must have taken over the toolbar's room.
        ExpectViewFillsTheRest();

        frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
        app.Idle();
        EXPECT_TRUE(Bar().IsWindowVisible());
        EXPECT_EQ(place.dockBar, DockedOn());
        RECT after = ScreenRect(Bar().m_hWnd);
        // The whole rectangle is compared, which asks for the same position along the edge, or on
        // the screen, and not just for the same dock bar.
        EXPECT_TRUE(EqualRect(&before, &after)) << Describe(before) << " " << Describe(after);
        ExpectViewFillsTheRest();
    }
}

TEST_F(FrameBarsTest, EveryStartHasBothBarsShownAndTheToolbarOnTop) {
    // Leaves the first program with a floating toolbar and a hidden status bar, both unlike the
    // starting state, so that anything carried over to the next start would show.
    Drag(GrabPoint(), Center(ScreenRect(View())));
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    app.Idle();
    ASSERT_FALSE(Status().IsWindowVisible());
    app.Close();
    ASSERT_EQ(nullptr, app.m_pMainWnd);

    CFrameTestApp again;
    ASSERT_TRUE(again.Start());
    CSpyFrame* second = again.Frame();
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(second->ToolBar().IsWindowVisible());
    EXPECT_TRUE(second->StatusBar().IsWindowVisible());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, GetDlgCtrlID(::GetParent(second->ToolBar().m_hWnd)));
}

// A dock bar is made when a bar first goes to its edge, with those before it
// in the layout's order (top, bottom, left, right): the bottom one always
// spans the frame, the side ones lie between top and bottom.
TEST_F(FrameBarsTest, DockingOnAnEdgeFirstMakesItsDockBarWithThoseBeforeIt) {
    for (UINT id : {AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                    AFX_IDW_DOCKBAR_TOP}) {
        SCOPED_TRACE(id);
        // Docks by a call instead of a drag, so the order in which the edges are first used is
        // fixed by this loop.
        frame->DockControlBar(&Bar(), id);
        app.Idle();
        EXPECT_EQ(id, DockedOn());
        ExpectViewFillsTheRest();
        HWND top = GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_TOP);
        HWND bottom = GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_BOTTOM);
        HWND left = GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_LEFT);
        HWND right = GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_RIGHT);
        // Holds from the first round on: the right edge is last in the layout's order, so docking
        // there has to make all four.
        ASSERT_TRUE(top && bottom && left && right);
        RECT client = ClientOnScreen(frame->m_hWnd);
        EXPECT_EQ(Width(client), Width(ScreenRect(bottom)));
        // The side bars must meet the top and bottom ones exactly. The equations hold for an empty
        // dock bar too, whatever its thickness.
        for (HWND side : {left, right}) {
            EXPECT_EQ(ScreenRect(top).bottom, ScreenRect(side).top);
            EXPECT_EQ(ScreenRect(bottom).top, ScreenRect(side).bottom);
        }
    }
}

// The bars docked while the frame is made are placed by its first size,
// also when that first size is a minimised or a maximised window's.
TEST_F(FrameBarsTest, AStartMinimizedOrMaximizedHasItsBarsInPlaceWhenShown) {
    app.Close();
    ASSERT_EQ(nullptr, app.m_pMainWnd);
    for (int show : {SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED}) {
        SCOPED_TRACE(show == SW_SHOWMINIMIZED ? "minimized" : "maximized");
        CFrameTestApp again;
        // Set after construction, because the constructor initialises the application with
        // SW_SHOWNORMAL, and before Start, which makes the window.
        again.m_nCmdShow = show;
        ASSERT_TRUE(again.Start());
        // Points the fixture's helpers at this round's window; the pointer is cleared again once
        // that window is closed, so nothing reaches it afterwards.
        frame = again.Frame();
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(show == SW_SHOWMINIMIZED, IsIconic(frame->m_hWnd) != FALSE);
        // A minimised frame has no client area worth measuring, so it is restored and its layout
        // finished first.
        if (show == SW_SHOWMINIMIZED) {
            frame->ShowWindow(SW_RESTORE);
            again.Idle();
        }
        EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_TOP), DockedOn());
        RECT client = ClientOnScreen(frame->m_hWnd), bar = ScreenRect(Bar().m_hWnd);
        // Without this the width check below could pass with both widths 0.
        EXPECT_GT(Width(client), 0);
        EXPECT_EQ(client.top, bar.top);
        EXPECT_EQ(Width(client), Width(bar));
        ExpectViewFillsTheRest();
        again.Close();
        frame = nullptr;
    }
}

TEST_F(FrameBarsTest, TheSizeGripShowsOnlyWhileTheFrameCanBeResized) {
    EXPECT_TRUE(Status().GetStyle() & SBARS_SIZEGRIP);
    // A maximised window has no borders to pull, so the grip style must go and come back with the
    // restore. The idle calls let the frame deal with each new size first.
    frame->ShowWindow(SW_MAXIMIZE);
    app.Idle();
    EXPECT_FALSE(Status().GetStyle() & SBARS_SIZEGRIP);
    frame->ShowWindow(SW_RESTORE);
    app.Idle();
    EXPECT_TRUE(Status().GetStyle() & SBARS_SIZEGRIP);
}

TEST_F(FrameBarsTest, StatusPanesAreAsWideAsTheirTextsAndTheMessageLineStretches) {
    ASSERT_EQ(4, Status().GetCount());
    EXPECT_EQ("Ready", PaneText(frame, 0));
    // Index 0 is null because the message line has no fixed text; the loops start at 1 and never
    // read it.
    const char* texts[] = {nullptr, "CAP", "NUM", "SCRL"};
    std::vector<int> widths;
    {
        WindowDC dc(Status().m_hWnd);
        // The status bar's own font is selected, since text measured in the device context's
        // default font would have other widths. The guard is declared after the context and so
        // ends before it.
        SelectGuard font(dc.Get(),
                         reinterpret_cast<HGDIOBJ>(Status().SendMessage(WM_GETFONT)));
        for (int i = 1; i < 4; ++i) {
            SIZE text;
            GetTextExtentPoint32A(dc.Get(), texts[i], lstrlenA(texts[i]), &text);
            RECT r;
            Status().GetItemRect(i, &r);
            // The pane must hold its text with at most 20 pixels to spare: a text 28 wide allows a
            // pane of 28 to 48.
            EXPECT_GE(Width(r), text.cx) << texts[i];
            EXPECT_LE(Width(r), text.cx + 20) << texts[i];
            widths.push_back(Width(r));
        }
    }
    EXPECT_LT(widths[0], widths[2]);  // CAP narrower than SCRL
    // Pane 0: no border.
    EXPECT_EQ(SBT_NOBORDERS, HIWORD(Status().SendMessage(SB_GETTEXTLENGTHA, 0)) & SBT_NOBORDERS);

    RECT line;
    Status().GetItemRect(0, &line);
    RECT frameRect = ScreenRect(frame->m_hWnd);
    // Only the width grows. All 200 pixels must go to pane 0, so a message line of 500 becomes 700
    // while the indicators keep the widths noted above.
    SetWindowPos(frame->m_hWnd, nullptr, 0, 0, Width(frameRect) + 200, Height(frameRect),
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT wider;
    PumpUntil([&] {
        Status().GetItemRect(0, &wider);
        return Width(wider) == Width(line) + 200 && NothingLeftToPaint();
    });
    EXPECT_EQ(Width(line) + 200, Width(wider));
    for (int i = 1; i < 4; ++i) {
        RECT r;
        Status().GetItemRect(i, &r);
        EXPECT_EQ(widths[i - 1], Width(r)) << texts[i];
    }

    // Setting the window text goes to pane 0 and must leave its borderless style as it was.
    Status().SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Working"));
    EXPECT_EQ("Working", PaneText(frame, 0));
    EXPECT_EQ(SBT_NOBORDERS, HIWORD(Status().SendMessage(SB_GETTEXTLENGTHA, 0)) & SBT_NOBORDERS);
}

TEST_F(FrameBarsTest, LockIndicatorsShowWhileTheirKeyIsOn) {
    struct Indicator {
        UINT vk;
        int pane;
        const char* text;
    };
    for (Indicator ind : {Indicator{VK_CAPITAL, 1, "CAP"}, Indicator{VK_NUMLOCK, 2, "NUM"},
                          Indicator{VK_SCROLL, 3, "SCRL"}}) {
        SCOPED_TRACE(ind.text);
        RECT pane;
        Status().GetItemRect(ind.pane, &pane);
        // Two presses check the pane both with the key on and off, whichever came first, and leave
        // the lock key as the test found it.
        for (int press = 0; press < 2; ++press) {
            // The low bit is the toggle state. GetKeyState follows the key messages this thread
            // has taken, so the new state is read after PressKey has pumped them.
            bool wasOn = (GetKeyState(static_cast<int>(ind.vk)) & 1) != 0;
            ASSERT_TRUE(PressKey(ind.vk)) << "the key never arrived";
            app.Idle();
            bool on = (GetKeyState(static_cast<int>(ind.vk)) & 1) != 0;
            ASSERT_NE(wasOn, on) << "the key did not toggle";
            EXPECT_EQ(on ? ind.text : "", PaneText(frame, ind.pane));
            RECT now;
            // The pane keeps its room while its text is blank; otherwise the other panes would
            // shift with each press.
            Status().GetItemRect(ind.pane, &now);
            EXPECT_TRUE(EqualRect(&pane, &now)) << "the pane changed its width";
        }
    }
}

// What the bars show, pane by pane and button by button.
std::vector<std::string> BarStates(CSpyFrame* pFrame) {
    // Gives each pane and button a line of its own, so that comparing two snapshots names the
    // entry that changed. Separators are included, as all toolbar items are walked.
    std::vector<std::string> states;
    for (int i = 0; i < pFrame->StatusBar().GetCount(); ++i)
        states.push_back("pane " + std::to_string(i) + ": " + PaneText(pFrame, i));
    CToolBar& bar = pFrame->ToolBar();
    for (int i = 0; i < bar.GetCount(); ++i)
        states.push_back("button " + std::to_string(i) + ": " +
                         std::to_string(bar.GetButtonStyle(i)));
    return states;
}

// The frame's first paint shows the bars as they are to stay: "Ready", the
// lock keys as they are, the buttons of the commands that can't run grayed.
// The first idle update then finds nothing to change (a changed status text
// would be painted again at once, on the screen).
TEST(FrameStart, TheFirstPaintShowsTheBarsSettled) {
    CFrameTestApp app;
    // InitInstance is called directly because Start would run the idle work as well, and the state
    // before it is what this test is about.
    ASSERT_TRUE(app.InitInstance());  // shown and painted, not idle yet
    CSpyFrame* frame = app.Frame();
    ASSERT_NE(nullptr, frame);
    // Has to be taken before the first Idle call, which could already correct the bars.
    std::vector<std::string> painted = BarStates(frame);

    EXPECT_EQ("Ready", PaneText(frame, 0));
    struct Indicator {
        int vk;
        const char* text;
    };
    const Indicator indicators[] = {{VK_CAPITAL, "CAP"}, {VK_NUMLOCK, "NUM"}, {VK_SCROLL, "SCRL"}};
    // The indicators follow the message line, so entry i belongs to pane i + 1: CAP is in pane 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((GetKeyState(indicators[i].vk) & 1) ? indicators[i].text : "",
                  PaneText(frame, i + 1))
            << indicators[i].text;
    for (const CCommandRow& row : CommandTable()) {
        if (row.button < 0) continue;
        EXPECT_EQ(row.enabled,
                  (frame->ToolBar().GetButtonStyle(row.button) & TBBS_DISABLED) == 0)
            << row.tooltip;
    }

    // Runs the first idle update; a difference between the two snapshots means the first paint
    // showed something provisional.
    app.Idle();
    EXPECT_EQ(painted, BarStates(frame));
    app.Close();
}

}  // namespace

namespace {

TEST(MainFrameClass, IsCreatableByNameAndHoldsItsBarsInOrder) {
    CRuntimeClass* cls = RUNTIME_CLASS(CMainFrame);
    EXPECT_STREQ("CMainFrame", cls->m_lpszClassName);
    EXPECT_EQ(0xFFFFu, cls->m_wSchema);
    EXPECT_EQ(RUNTIME_CLASS(CFrameWnd), cls->m_pBaseClass);
    // No test application is alive here to put the spy frame's factory in place, so this goes
    // through the class's own one. The caller owns the object, hence the delete.
    CObject* made = cls->CreateObject();
    EXPECT_NE(nullptr, dynamic_cast<CMainFrame*>(made));
    delete made;

    // Members of a class lie in memory in the order of their declaration, so comparing addresses
    // shows which bar comes first. That order also decides construction, and destruction in
    // reverse.
    CSpyFrame frame;  // no window: only the layout of the object
    EXPECT_LT(reinterpret_cast<char*>(&frame.StatusBar()),
              reinterpret_cast<char*>(&frame.ToolBar()))
        << "the status bar is declared first";
}

}  // namespace
