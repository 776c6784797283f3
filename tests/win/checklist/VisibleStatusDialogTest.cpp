// View > Shapes... through the program's own frame, document and view (run
// under Wine): the "Visible Status" dialog lists the shapes, keys and clicks
// in it change the ticks, and OK, Cancel, Escape and the close box decide
// what reaches the document, the view and the file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/CCheckListBox.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CSingleDocTemplate.h"
#include "framework/win/CWinApp.h"
#include "res/resource.h"

namespace {

// The program's view, counting the redraw requests it gets.
class CCountingView : public CKorvexView {
    // Lets the document template create this view from its run-time class, in place of the
    // program's own view.
    DECLARE_DYNCREATE(CCountingView)
public:
    static int s_updates;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
        // Counts first and then passes the call on, so the view still behaves as the program's
        // does. The counter is static because the framework creates the view and the tests hold no
        // pointer to it.
        ++s_updates;
        CKorvexView::OnUpdate(pSender, lHint, pHint);
    }
};
int CCountingView::s_updates = 0;
IMPLEMENT_DYNCREATE(CCountingView, CKorvexView)

// The program's document, frame and view, with every message box recorded
// and answered "No".
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("korvex") {}
    BOOL InitInstance() override {
        // The same document and frame classes as the program uses, with the counting view put in.
        AddDocTemplate(new CSingleDocTemplate(
            IDR_MAINFRAME, RUNTIME_CLASS(CKorvexDoc), RUNTIME_CLASS(CMainFrame),
            RUNTIME_CLASS(CCountingView)));
        return TRUE;
    }
    int DoMessageBox(const char* prompt, UINT, UINT) override {
        // Recording the prompt lets a test tell whether a save question came up. Answering "No"
        // keeps the run from waiting for a user and lets New, Open or Close go on without saving.
        boxes.push_back(prompt);
        return IDNO;
    }
    std::vector<std::string> boxes;
};

TestApp& App() {
    // The lambda runs on the first call, so one application object serves all tests of the process
    // and is never deleted. Its main window, document and recorded boxes therefore carry over from
    // test to test, and SetUp has to bring them to a known state.
    static TestApp* app = [] {
        auto* a = new TestApp;
        AfxWinInit(a, GetModuleHandleA(nullptr), const_cast<char*>(""),
                   SW_SHOW);
        a->InitInstance();
        return a;
    }();
    return *app;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has already taken the message off the queue, so skipping it here keeps it
        // from ending the message loop of a dialog opened by a later test.
        if (msg.message == WM_QUIT) continue;  // a closed main window's
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

struct ShapeSpec {
    std::string name;
    bool visible;
};

// ---- the modal run, scripted ---------------------------------------------

using Step = std::function<void(HWND dialog)>;

// Runs one step per timer tick inside the dialog's own message loop, so
// that what a step posts is handled (by the dialog manager too) before the
// next step looks. A dialog still open well after the last step is ended,
// and the test fails.
class DialogScript {
public:
    explicit DialogScript(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    // Sends View > Shapes... to the main window, as the menu does.
    void RunShapesCommand() {
        // A timer callback gets no argument of the caller's, so Tick finds its script through this
        // static pointer. One script can run at a time.
        s_current = this;
        // Must be set before the command is sent, because that call does not return while the
        // dialog is open. The timer belongs to no window; the dialog's own loop dispatches its
        // ticks, one about every 20 ms.
        UINT_PTR timer = SetTimer(nullptr, 0, 20, &Tick);
        // Returns when the modal dialog has ended, or at once if the command opens none. In that
        // case no tick ever finds a dialog and SawDialog stays false.
        SendMessageA(App().m_pMainWnd->m_hWnd, WM_COMMAND, ID_VIEW_SHAPES, 0);
        KillTimer(nullptr, timer);
        s_current = nullptr;
        // Handles what the closing dialog left in the queue before the test looks at the document.
        Pump();
    }
    bool SawDialog() const { return m_sawDialog; }
    // False when the dialog closed early, for example when a step in the middle ended it and the
    // remaining ones never got a tick.
    bool RanAllSteps() const { return m_next == m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }

private:
    static BOOL CALLBACK IsTheDialog(HWND h, LPARAM found) {
        // Starts empty so that a window without a title compares as an empty string.
        char title[64] = "";
        GetWindowTextA(h, title, sizeof title);
        // TRUE goes on to the next window, FALSE further down ends the search. A dialog that
        // exists but is not shown yet is passed over, so no step runs before it is visible.
        if (!IsWindowVisible(h) || lstrcmpA(title, "Visible Status") != 0)
            return TRUE;
        *reinterpret_cast<HWND*>(found) = h;
        return FALSE;
    }
    static HWND FindDialog() {
        HWND found = nullptr;
        // Looks at this thread's windows alone, so a dialog of the same title in another process
        // is not picked up.
        EnumThreadWindows(GetCurrentThreadId(), &IsTheDialog,
                          reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogScript* self = s_current;
        if (!self) return;
        HWND dialog = FindDialog();
        // Ticks that come before the dialog is up, or after it has gone, use up no step and do not
        // count towards the time limit.
        if (!dialog) return;
        self->m_sawDialog = true;
        if (self->m_next < self->m_steps.size()) {
            // The step is copied and the index moved on before the call, so a tick that arrived
            // during the step would go on with the next one instead of repeating this one.
            Step step = self->m_steps[self->m_next++];
            step(dialog);
            return;
        }
        // Counts just the ticks after the last step: 250 ticks of 20 ms make 5000 ms. A script
        // whose last step closes the dialog normally never gets near it.
        if (++self->m_ticksAfter > 250) {  // five seconds
            self->m_timedOut = true;
            // Ends the modal loop, so that the command sent by RunShapesCommand returns and Run
            // can report the timeout instead of hanging.
            EndDialog(dialog, IDABORT);
        }
    }

    static DialogScript* s_current;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_ticksAfter = 0;
    bool m_sawDialog = false;
    bool m_timedOut = false;
};
DialogScript* DialogScript::s_current = nullptr;

CCheckListBox* ListOf(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_SHAPE_CHECKLIST);
    // Gives the dialog's own C++ list object, not a temporary wrapper, so check states and item
    // data can be read through it. The cast relies on the control of this id being a
    // CCheckListBox. Null if no object is attached to the window, which is why most steps assert
    // on the result.
    return static_cast<CCheckListBox*>(CWnd::FromHandlePermanent(list));
}

// A key as the system queues it, to the window with the focus.
Step Key(UINT vk, char ch = 0) {
    // The focus is looked up when the step runs, not when it is made. That is why one constant
    // such as kTab can be used many times and each time goes to whichever control has the focus
    // then.
    return [vk, ch](HWND) {
        HWND focus = GetFocus();
        PostMessageA(focus, WM_KEYDOWN, vk, 1);
        if (ch) PostMessageA(focus, WM_CHAR, (WPARAM)(unsigned char)ch, 1);
        PostMessageA(focus, WM_KEYUP, vk, 0xC0000001);
    };
}
const Step kTab = Key(VK_TAB, '\t');
const Step kHome = Key(VK_HOME);
const Step kDown = Key(VK_DOWN);
const Step kSpace = Key(VK_SPACE, ' ');
const Step kEnter = Key(VK_RETURN, '\r');
const Step kEscape = Key(VK_ESCAPE, 27);

void ClickAt(HWND hwnd, POINT pt) {
    // Posted, not sent, so the click passes through the dialog's message loop like a real one. The
    // point is in client coordinates of the window clicked.
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

// A click on the check box of the item that stands for shape index k.
Step ClickBoxOfShape(DWORD_PTR k) {
    // Searches by item data, because the list is sorted and an item's position is not its shape's
    // index. With the shapes delta, Bravo, alpha, Charlie and echo, shape 0 (delta) sits at
    // position 3.
    return [k](HWND dialog) {
        CCheckListBox* list = ListOf(dialog);
        ASSERT_NE(list, nullptr);
        for (int p = 0; p < list->GetCount(); ++p) {
            if (list->GetItemData(p) != k) continue;
            RECT box;
            ASSERT_TRUE(list->GetCheckBoxRect(p, &box));
            ClickAt(*list, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
            return;
        }
        // A missing item fails the test but not the script: the later steps still run and can
        // close the dialog.
        ADD_FAILURE() << "no item for shape " << k;
    };
}

Step ClickButton(int id) {
    return [id](HWND dialog) {
        // Aims at the middle of the button's client area, where the click is sure to land on it.
        HWND button = GetDlgItem(dialog, id);
        RECT r;
        GetClientRect(button, &r);
        ClickAt(button, {r.right / 2, r.bottom / 2});
    };
}

Step CloseBox() {
    // The system command that the close box in the title bar gives, posted so that the step
    // returns before the dialog closes.
    return [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); };
}

// One line of the list as read from the dialog: its text, its tick, and the index of its shape in
// the document, which the dialog keeps as item data.
struct ListItem {
    std::string text;
    int check;
    DWORD_PTR shape;
    bool operator==(const ListItem& o) const {
        return text == o.text && check == o.check && shape == o.shape;
    }
};
std::ostream& operator<<(std::ostream& os, const ListItem& i) {
    return os << "{\"" << i.text << "\", " << i.check << ", " << i.shape << "}";
}

// The vector must outlive the script, since the step writes through the pointer while the dialog
// runs. Reading has to happen inside a step: after the dialog has closed there is no list left to
// ask.
Step ReadList(std::vector<ListItem>* out) {
    return [out](HWND dialog) {
        CCheckListBox* list = ListOf(dialog);
        ASSERT_NE(list, nullptr);
        // Clearing first means the result is the list as it stands now, even if the step is used
        // more than once.
        out->clear();
        for (int p = 0; p < list->GetCount(); ++p) {
            CString text;
            list->GetText(p, text);
            out->push_back({text.GetString(), list->GetCheck(p), list->GetItemData(p)});
        }
    };
}

// ---- the document file ---------------------------------------------------

void PutInt32(std::string& out, int32_t v) {
    // Least significant byte first. 200 gives C8 00 00 00; the cast to unsigned makes a negative
    // value shift as a plain bit pattern.
    for (int i = 0; i < 4; ++i) out += (char)((uint32_t)v >> (8 * i) & 0xFF);
}

// A document file of these shapes, each with two points.
std::string DocumentBytes(const std::vector<ShapeSpec>& shapes) {
    std::string out;
    PutInt32(out, (int32_t)shapes.size());
    int n = 0;
    for (const ShapeSpec& s : shapes) {
        // The length takes a single byte, so the names used here have to be short. VisibleOffsets
        // counts on this one byte too.
        out += (char)s.name.size();
        out += s.name;
        PutInt32(out, s.visible ? 1 : 0);
        PutInt32(out, 2);
        // Two points of three coordinates. Shape 1 gets (10, 20, 0) and (15, 200, 7), so the x
        // values tell the shapes apart.
        for (int32_t v : {10 * n, 20, 0, 10 * n + 5, 200, 7}) PutInt32(out, v);
        ++n;
    }
    return out;
}

// Where each shape's visible field sits in DocumentBytes.
std::vector<size_t> VisibleOffsets(const std::vector<ShapeSpec>& shapes) {
    std::vector<size_t> offsets;
    // Skips the shape count. For names of 4, 5 and 3 characters the offsets are 4 + 1 + 4 = 9,
    // then 9 + 32 + 1 + 5 = 47, then 47 + 32 + 1 + 3 = 83.
    size_t at = 4;
    for (const ShapeSpec& s : shapes) {
        at += 1 + s.name.size();
        offsets.push_back(at);
        // The visible field, the point count and two points of 12 bytes: 32 bytes up to the next
        // shape. Must change together with DocumentBytes.
        at += 4 + 4 + 2 * 12;
    }
    return offsets;
}

std::string ReadFile(const std::string& path) {
    // Binary mode, since a 0A or 0D byte inside a number must come through unchanged. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // program can open the file right after.
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

// ---- the fixture ---------------------------------------------------------

class VisibleStatusDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp& app = App();
        // Starts from an empty document, and from a new main window if an earlier test closed it.
        // A document left modified may raise the save question here, so the recorded boxes are
        // cleared further down and not before.
        app.OnFileNew();
        ASSERT_NE(app.m_pMainWnd, nullptr);
        app.m_pMainWnd->ShowWindow(SW_SHOW);
        Pump();
        app.boxes.clear();
        CCountingView::s_updates = 0;
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // The process id in the name keeps two test runs at the same time from sharing a file.
        m_path = std::string(tmp) + "korvex-visible-" +
                 std::to_string(GetCurrentProcessId()) + ".kvx";
        m_otherPath = std::string(tmp) + "korvex-visible-other-" +
                      std::to_string(GetCurrentProcessId()) + ".kvx";
    }
    void TearDown() override {
        // Many tests write no file; the call then just fails and the result is ignored.
        DeleteFileA(m_path.c_str());
        DeleteFileA(m_otherPath.c_str());
    }

    CKorvexDoc* Doc() {
        // Looked up anew on each call, because New, Open and closing the main window can change
        // what is current. Needs an open main window.
        auto* frame = static_cast<CFrameWnd*>(App().m_pMainWnd);
        return static_cast<CKorvexDoc*>(frame->GetActiveDocument());
    }
    // An untitled document holding these shapes, not modified.
    void Fill(const std::vector<ShapeSpec>& shapes) {
        CKorvexDoc* doc = Doc();
        ASSERT_NE(doc, nullptr);
        doc->m_shapes.RemoveAll();
        for (const ShapeSpec& s : shapes) {
            CShape shape;
            shape.m_name = s.name.c_str();
            shape.m_visible = s.visible;
            doc->m_shapes.Add(shape);
        }
        // Without this, a flag left by an earlier case would make the checks for an unmodified
        // document fail, or raise a save question later.
        doc->SetModifiedFlag(FALSE);
        // Reset last, so that a test counts just the updates its own dialog run causes.
        CCountingView::s_updates = 0;
    }
    // The document opened from a file of these shapes.
    void Open(const std::vector<ShapeSpec>& shapes) { Open(m_path, shapes); }
    void Open(const std::string& path, const std::vector<ShapeSpec>& shapes) {
        WriteFile(path, DocumentBytes(shapes));
        // Goes through the application, as opening a file from the menu would, so the document
        // knows its path and a later Save writes back to the same file.
        ASSERT_NE(App().OpenDocumentFile(path.c_str()), nullptr);
        ASSERT_EQ(Doc()->m_shapes.GetSize(), (int)shapes.size());
        Pump();
        // Opening a document updates its view, so the count starts again once the queue is empty.
        CCountingView::s_updates = 0;
    }
    std::vector<bool> Flags() {
        // In document order, not in the sorted order of the list.
        std::vector<bool> flags;
        for (int i = 0; i < Doc()->m_shapes.GetSize(); ++i)
            flags.push_back(Doc()->m_shapes.ElementAt(i).m_visible);
        return flags;
    }
    void Run(std::vector<Step> steps) {
        DialogScript script(std::move(steps));
        script.RunShapesCommand();
        // Checked first, because without a dialog no step can have run and the next check would
        // fail for a less telling reason. A failed check leaves Run alone; the calling test
        // continues with its own checks.
        ASSERT_TRUE(script.SawDialog()) << "View > Shapes... showed no dialog";
        ASSERT_TRUE(script.RanAllSteps());
        ASSERT_FALSE(script.TimedOut()) << "the dialog stayed open";
        // Looks for a window of this title anywhere, so a dialog still on the screen fails the
        // test even if its modal loop has ended.
        ASSERT_EQ(FindWindowA(nullptr, "Visible Status"), nullptr);
    }

    std::string m_path;
    std::string m_otherPath;
};

// ---- the cases -----------------------------------------------------------

TEST_F(VisibleStatusDialogTest, EmptyDocumentOpensAnEmptyListAndOkRedraws) {
    Fill({});
    Run({[](HWND dialog) {
             CCheckListBox* list = ListOf(dialog);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->GetCount(), 0);
             // The list lies exactly over the placeholder, which stays.
             HWND placeholder = GetDlgItem(dialog, IDC_LIST_PLACEHOLDER);
             ASSERT_NE(placeholder, nullptr);
             EXPECT_TRUE(IsWindowVisible(placeholder));
             RECT a, b;
             GetWindowRect(placeholder, &a);
             list->GetWindowRect(&b);
             EXPECT_EQ(a.left, b.left);
             EXPECT_EQ(a.top, b.top);
             EXPECT_EQ(a.right, b.right);
             // The list rounds its height down to whole items.
             EXPECT_LE(b.bottom, a.bottom);
             // The gap below the list may be at most one item height: with items 15 pixels high, 0
             // to 15 pixels pass and 16 fail.
             EXPECT_GT(b.bottom, a.bottom - list->GetItemHeight(0) - 1);
             // Compares the whole style word, so one bit more or less fails.
             EXPECT_EQ(list->GetStyle(), 0x50810052u);
             // The one extended bit that may be set or not; no other may be present.
             EXPECT_EQ(list->GetExStyle() & ~WS_EX_NOPARENTNOTIFY, 0u);
             // The list keeps its own font, not the dialog's.
             EXPECT_EQ(list->SendMessage(WM_GETFONT), 0);
             EXPECT_NE(SendMessageA(dialog, WM_GETFONT, 0, 0), 0);
             // OK has the focus; Cancel, then the list, follow in tab order.
             HWND ok = GetDlgItem(dialog, IDOK);
             HWND cancel = GetDlgItem(dialog, IDCANCEL);
             // The other tests depend on this order: starting from OK, two Tabs bring the focus to
             // the list. The last check below closes the circle back to OK.
             EXPECT_EQ(GetFocus(), ok);
             EXPECT_EQ(GetNextDlgTabItem(dialog, ok, FALSE), cancel);
             EXPECT_EQ(GetNextDlgTabItem(dialog, cancel, FALSE), list->m_hWnd);
             EXPECT_EQ(GetNextDlgTabItem(dialog, list->m_hWnd, FALSE), ok);
         },
         kEnter});
    // OK asks for one redraw even when there was nothing to change, and leaves the document
    // unmodified.
    EXPECT_EQ(CCountingView::s_updates, 1);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(VisibleStatusDialogTest, ListsAlphabeticallyAndEachItemHidesItsOwnShape) {
    // Document order: delta, Bravo, alpha, Charlie (hidden), echo.
    const std::vector<ShapeSpec> shapes = {{"delta", true}, {"Bravo", true},
                                           {"alpha", true}, {"Charlie", false},
                                           {"echo", true}};
    // The third value is the index in document order: alpha comes first in the list but is shape
    // 2.
    const std::vector<ListItem> listed = {{"alpha", 1, 2}, {"Bravo", 1, 1},
                                          {"Charlie", 0, 3}, {"delta", 1, 0},
                                          {"echo", 1, 4}};
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<bool> flags;
    };
    // Flags are in document order. In the first case Home goes to alpha and Down to Bravo, so
    // Space hides shape 1, the second flag. In the last case the second click undoes the first and
    // the flags end as they began.
    const Case cases[] = {
        {"Tab, Tab, Home, Down, Space on Bravo",
         {kTab, kTab, kHome, kDown, kSpace},
         {true, false, true, false, true}},
        {"a click on delta's box", {ClickBoxOfShape(0)},
         {false, true, true, false, true}},
        {"a click on Charlie's box shows it", {ClickBoxOfShape(3)},
         {true, true, true, true, true}},
        {"two clicks on echo's box", {ClickBoxOfShape(4), ClickBoxOfShape(4)},
         {true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled again for each case, because OK has written the previous case's ticks into the
        // document.
        Fill(shapes);
        std::vector<ListItem> before;
        // Reads the list before the case's own steps change a tick, so it shows what the dialog
        // took from the document.
        std::vector<Step> steps = {ReadList(&before)};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        steps.push_back(kEnter);
        Run(steps);
        EXPECT_EQ(before, listed);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(CCountingView::s_updates, 1);
        EXPECT_FALSE(Doc()->IsModified());
    }
}

TEST_F(VisibleStatusDialogTest, KeysReachTheItemWithTheFocus) {
    Fill({{"b", true}, {"a", true}, {"c", true}});
    std::vector<ListItem> after;
    int focusAfterTabs = 0;
    // Down from "a" reaches "b" at position 1, which is shape 0. The checks in the steps look at
    // the focus while the dialog is still open.
    Run({kTab, kTab,
         [&](HWND) { focusAfterTabs = GetDlgCtrlID(GetFocus()); },
         kHome, kDown, kSpace, ReadList(&after),
         [](HWND dialog) {
             EXPECT_EQ(ListOf(dialog)->GetCaretIndex(), 1);
             EXPECT_EQ(ListOf(dialog)->GetCurSel(), 1);
         },
         kEnter});
    EXPECT_EQ(focusAfterTabs, IDC_SHAPE_CHECKLIST);
    EXPECT_EQ(after, (std::vector<ListItem>{{"a", 1, 1}, {"b", 0, 0}, {"c", 1, 2}}));
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, true}));
}

// More shapes than the list can show: no scroll bar, but the keyboard
// reaches the last item and the list scrolls to it.
TEST_F(VisibleStatusDialogTest, TheKeyboardReachesItemsBelowTheListsEnd) {
    std::vector<ShapeSpec> shapes;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        // Two digits make text order agree with number order. The first shape is "shape 39" and so
        // comes last in the list.
        wsprintfA(name, "shape %02d", 39 - i);  // listed in reverse
        shapes.push_back({name, true});
    }
    Fill(shapes);
    // Starting values that fail the checks below if the steps never fill them in.
    int visibleRows = 0, topAfterEnd = -1, caretAfterEnd = -1;
    bool scrollBarShown = true;
    Run({[&](HWND dialog) {
             CCheckListBox* list = ListOf(dialog);
             RECT client;
             list->GetClientRect(&client);
             visibleRows = client.bottom / list->GetItemHeight(0);
         },
         kTab, kTab, kHome, Key(VK_END), kSpace,
         [&](HWND dialog) {
             CCheckListBox* list = ListOf(dialog);
             topAfterEnd = list->GetTopIndex();
             caretAfterEnd = list->GetCaretIndex();
             SCROLLBARINFO info = {};
             info.cbSize = sizeof info;
             // A bar counts as shown if the system can describe it and reports it neither
             // invisible nor unavailable. A list without a bar gives false either way.
             scrollBarShown =
                 GetScrollBarInfo(*list, OBJID_VSCROLL, &info) &&
                 !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE));
         },
         kEnter});
    ASSERT_GT(visibleRows, 0);
    ASSERT_LT(visibleRows, 40);
    EXPECT_FALSE(scrollBarShown);
    EXPECT_EQ(caretAfterEnd, 39);
    // Scrolled just far enough for the last item to be the bottom row. With 8 visible rows the top
    // is 32, and rows 32 to 39 are seen.
    EXPECT_EQ(topAfterEnd, 40 - visibleRows);
    std::vector<bool> expected(40, true);
    expected[0] = false;  // "shape 39", the last item
    EXPECT_EQ(Flags(), expected);
}

TEST_F(VisibleStatusDialogTest, ShapesOfTheSameNameAreShownAndHiddenSeparately) {
    Fill({{"twin", true}, {"other", true}, {"twin", true}});
    std::vector<ListItem> listed;
    // Both twins have the same text, so the item data alone tells which one is clicked. Which twin
    // is listed first is left open.
    Run({ReadList(&listed), ClickBoxOfShape(2), kEnter});
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].text, "other");
    EXPECT_EQ(listed[1].text, "twin");
    EXPECT_EQ(listed[2].text, "twin");
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false}));

    // Starts from the flags of the first run, true, true, false: shape 0 gets hidden and shape 2
    // shown again.
    Run({ClickBoxOfShape(0), ClickBoxOfShape(2), kEnter});
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, true}));
}

TEST_F(VisibleStatusDialogTest, AnEmptyNameGivesAnItemThatCanBeTicked) {
    Fill({{"b", true}, {"", false}});
    std::vector<ListItem> listed;
    Run({ReadList(&listed), ClickBoxOfShape(1), kEnter});
    // The empty name sorts first, so shape 1 stands at position 0.
    EXPECT_EQ(listed, (std::vector<ListItem>{{"", 0, 1}, {"b", 1, 0}}));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true}));
    Run({ClickBoxOfShape(1), kEnter});
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false}));
}

TEST_F(VisibleStatusDialogTest, CancelEscapeAndCloseBoxChangeNothing) {
    const std::vector<ShapeSpec> shapes = {{"b", true}, {"a", false}, {"c", true}};
    struct Ending {
        const char* what;
        Step step;
    };
    const Ending endings[] = {{"Cancel", ClickButton(IDCANCEL)},
                              {"Escape", kEscape},
                              {"the close box", CloseBox()}};
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        Fill(shapes);
        // Turns all three ticks round: b and c lose theirs and a gains one, so in the list just
        // shape 1 is ticked. This shows that there was something to throw away.
        Run({ClickBoxOfShape(0), ClickBoxOfShape(1), ClickBoxOfShape(2),
             [](HWND dialog) {  // the ticks did change, in the list
                 CCheckListBox* list = ListOf(dialog);
                 for (int p = 0; p < list->GetCount(); ++p)
                     EXPECT_EQ(list->GetCheck(p), list->GetItemData(p) == 1 ? 1 : 0);
             },
             e.step});
        EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true}));
        // OK would give one update; these endings give none.
        EXPECT_EQ(CCountingView::s_updates, 0);
        EXPECT_FALSE(Doc()->IsModified());
    }
}

TEST_F(VisibleStatusDialogTest, OkWithoutAChangeLeavesTheModifiedFlagAsItWas) {
    for (BOOL modified : {FALSE, TRUE}) {
        SCOPED_TRACE(modified ? "modified before" : "not modified before");
        Fill({{"x", false}, {"y", true}});
        // After Fill, which clears the flag. Both starting values are tried, so OK can neither set
        // the flag nor clear it unnoticed.
        Doc()->SetModifiedFlag(modified);
        Run({ClickButton(IDOK)});
        EXPECT_EQ(Flags(), (std::vector<bool>{false, true}));
        EXPECT_EQ(CCountingView::s_updates, 1);
        EXPECT_EQ(Doc()->IsModified(), modified);
    }
    Fill({{"x", true}});
    Run({ClickBoxOfShape(0), kEnter});
    EXPECT_EQ(Flags(), (std::vector<bool>{false}));
    EXPECT_FALSE(Doc()->IsModified()) << "a change alone does not modify";
}

TEST_F(VisibleStatusDialogTest, AVisibilityChangeAloneAsksNoSaveQuestion) {
    const std::vector<ShapeSpec> shapes = {{"one", true}, {"two", true}};
    // The recording sees the question when there is one.
    Open(shapes);
    // Proves that a save question would be recorded. Without this, the empty lists of boxes below
    // would show nothing.
    Doc()->SetModifiedFlag(TRUE);
    App().OnFileNew();
    EXPECT_EQ(App().boxes.size(), 1u) << "a modified document asks";
    App().boxes.clear();

    Open(shapes);
    Run({ClickBoxOfShape(0), kEnter});
    ASSERT_EQ(Flags(), (std::vector<bool>{false, true}));
    App().OnFileNew();
    // The streamed text is evaluated on failure alone, so boxes[0] is not read while the list is
    // empty.
    EXPECT_TRUE(App().boxes.empty()) << "New asked: " << App().boxes[0];
    EXPECT_EQ(Doc()->m_shapes.GetSize(), 0);

    Open(shapes);
    Run({ClickBoxOfShape(1), kEnter});
    // Opening replaces a document whose visibility was just changed, the second way to leave it
    // behind.
    Open(m_otherPath, {{"three", false}});
    EXPECT_TRUE(App().boxes.empty()) << "Open asked: " << App().boxes[0];
    EXPECT_EQ(Flags(), (std::vector<bool>{false})) << "the other file";

    Run({ClickBoxOfShape(0), kEnter});
    ASSERT_EQ(Flags(), (std::vector<bool>{true}));
    HWND main = App().m_pMainWnd->m_hWnd;
    // The third way is closing. After this there is no document to ask, so the handle was taken
    // beforehand and Doc is not called again; the next test's SetUp creates a new window.
    SendMessageA(main, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(App().boxes.empty()) << "closing asked: " << App().boxes[0];
    EXPECT_FALSE(IsWindow(main)) << "the main window closed";
}

TEST_F(VisibleStatusDialogTest, AnExplicitSaveWritesTheNewFlags) {
    const std::vector<ShapeSpec> shapes = {{"zeta", true}, {"Alpha", false},
                                           {"mid", true}};
    Open(shapes);
    const std::string before = ReadFile(m_path);
    Run({ClickBoxOfShape(0), ClickBoxOfShape(1), kEnter});
    ASSERT_EQ(Flags(), (std::vector<bool>{false, true, true}));
    // The document is not marked modified at this point, yet an explicit Save must write it.
    SendMessageA(App().m_pMainWnd->m_hWnd, WM_COMMAND, ID_FILE_SAVE, 0);
    Pump();
    EXPECT_TRUE(App().boxes.empty());
    const std::string after = ReadFile(m_path);
    // Fatal, so that a file of another length is reported as such and not as a long byte
    // difference.
    ASSERT_EQ(after.size(), before.size());
    std::string expected = before;
    const std::vector<size_t> at = VisibleOffsets(shapes);
    // Writing the lowest byte is enough: the field is stored low byte first and holds 0 or 1, so
    // its other three bytes are zero. Here zeta at offset 9 goes from 1 to 0 and Alpha at 47 from
    // 0 to 1.
    expected[at[0]] = 0;
    expected[at[1]] = 1;
    EXPECT_EQ(after, expected) << "only the two visible fields change";
    EXPECT_FALSE(Doc()->IsModified());
}

}  // namespace
