// The drawing view paints on real pixels: into a memory DC through OnDraw,
// and in the real window through WM_PAINT. Each expected picture is drawn
// with plain GDI calls next to it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"
#include "framework/win/CDC.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CLineCalibration.h"
#include "framework/win/CSingleDocTemplate.h"
#include "framework/win/CWinApp.h"
#include "res/resource.h"
#include "tests/win/view/PixelCanvas.h"

namespace {

class CViewTestApp : public CWinApp {
public:
    CViewTestApp() : CWinApp("korvex") {
        AfxWinInit(this, GetModuleHandleA(nullptr), const_cast<char*>(""),
                   SW_SHOWNORMAL);
        AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME,
                                              RUNTIME_CLASS(CKorvexDoc),
                                              RUNTIME_CLASS(CMainFrame),
                                              RUNTIME_CLASS(CKorvexView)));
        OnFileNew();
    }
    int DoMessageBox(const char* text, UINT, UINT) override {
        ADD_FAILURE() << "unexpected message box: " << text;
        return IDOK;
    }
    CFrameWnd* Frame() const { return static_cast<CFrameWnd*>(m_pMainWnd); }
    CKorvexView* View() const {
        return static_cast<CKorvexView*>(Frame()->GetActiveView());
    }
    CKorvexDoc* Doc() const { return View()->GetDocument(); }
};

CViewTestApp& App() {
    static CViewTestApp app;
    return app;
}

struct P {
    int x, y, z;
};

CShape MakeShape(std::initializer_list<P> points, bool visible = true) {
    CShape shape;
    for (const P& p : points) {
        CPoint3D point;
        point.x = p.x;
        point.y = p.y;
        point.z = p.z;
        shape.Add(point);
    }
    shape.m_visible = visible;
    return shape;
}

void SetShapes(std::initializer_list<CShape> shapes) {
    CShapeArray& array = App().Doc()->m_shapes;
    array.RemoveAll();
    for (CShape shape : shapes) array.Add(shape);
}

void DrawView(CPixelCanvas& canvas) {
    CDC dc;
    dc.Attach(canvas.Dc());
    App().View()->OnDraw(&dc);
    dc.Detach();
}

// The picture of plain polylines through the given points, one each.
void DrawExpected(CPixelCanvas& canvas,
                  std::initializer_list<std::vector<POINT>> lines) {
    for (const std::vector<POINT>& line : lines) {
        MoveToEx(canvas.Dc(), line[0].x, line[0].y, nullptr);
        for (size_t i = 1; i < line.size(); ++i)
            LineTo(canvas.Dc(), line[i].x, line[i].y);
    }
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

TEST(ViewPaint, EmptyDocumentAndPointlessShapesPaintNothing) {
    struct Case {
        const char* name;
        std::initializer_list<CShape> shapes;
    };
    const Case cases[] = {
        {"no shapes", {}},
        {"a shape without points", {MakeShape({})}},
        {"a shape of one point", {MakeShape({{40, 30, 0}})}},
        {"one point, then no points", {MakeShape({{5, 5, 1}}), MakeShape({})}},
    };
    for (const Case& c : cases) {
        SetShapes(c.shapes);
        CPixelCanvas canvas(120, 90);
        DrawView(canvas);
        EXPECT_EQ(canvas.CountNonWhite(), 0) << c.name;
    }
}

TEST(ViewPaint, HiddenMiddleShapeLeavesAGapAndJoinsNothing) {
    SetShapes({MakeShape({{10, 10, 0}, {60, 10, 0}}),
               MakeShape({{60, 10, 0}, {60, 80, 0}, {10, 80, 0}}, false),
               MakeShape({{10, 80, 0}, {60, 80, 0}, {100, 40, 0}})});
    CPixelCanvas canvas(120, 90), expected(120, 90);
    DrawView(canvas);
    DrawExpected(expected, {{{10, 10}, {60, 10}},
                            {{10, 80}, {60, 80}, {100, 40}}});
    EXPECT_EQ(canvas.Difference(expected), "");
    EXPECT_TRUE(canvas.IsBlack(30, 10)) << "the first shape";
    EXPECT_TRUE(canvas.IsBlack(30, 80)) << "the third shape";
    EXPECT_FALSE(canvas.IsBlack(60, 45)) << "the hidden shape";
    // The end of the first shape and the start of the third are not joined.
    EXPECT_FALSE(canvas.IsBlack(35, 45));
}

TEST(ViewPaint, PointsDifferingOnlyInZLandOnTheSamePlace) {
    SetShapes({MakeShape({{20, 20, 0}, {90, 60, 0}})});
    CPixelCanvas flat(120, 90);
    DrawView(flat);
    SetShapes({MakeShape({{20, 20, -70000}, {90, 60, 123456}})});
    CPixelCanvas deep(120, 90);
    DrawView(deep);
    EXPECT_GT(flat.CountNonWhite(), 0);
    EXPECT_EQ(deep.Difference(flat), "");
    // A step in z alone draws nothing.
    SetShapes({MakeShape({{50, 50, 1}, {50, 50, 2}, {50, 50, 3}})});
    CPixelCanvas still(120, 90);
    DrawView(still);
    EXPECT_EQ(still.CountNonWhite(), 0);
}

// The real window: WM_PAINT after the document's update, read back from the
// screen. Lines with negative coordinates come in at the left and top edge.
TEST(ViewPaint, WindowShowsLinesCutAtTheLeftAndTopEdges) {
    CViewTestApp& app = App();
    HWND frame = app.Frame()->m_hWnd;
    SetWindowPos(frame, HWND_TOP, 10, 10, 500, 400, SWP_SHOWWINDOW);
    SetForegroundWindow(frame);
    SetShapes({MakeShape({{-50, 20, 0}, {60, 20, 0}}),
               MakeShape({{30, -40, 0}, {30, 70, 0}}),
               MakeShape({{-30, -30, 0}, {100, 100, 0}})});
    app.Doc()->UpdateAllViews(nullptr, 0, nullptr);
    HWND view = app.View()->m_hWnd;
    UpdateWindow(view);
    PumpMessages();
    RECT client;
    GetClientRect(view, &client);
    ASSERT_GT(client.right, 120);
    ASSERT_GT(client.bottom, 120);
    CPixelCanvas shot(120, 120), expected(120, 120);
    shot.CopyFromWindow(view);
    expected.Pixel(0, 0);
    RECT all = {0, 0, 120, 120};
    FillRect(expected.Dc(), &all, GetSysColorBrush(COLOR_WINDOW));
    DrawExpected(expected, {{{-50, 20}, {60, 20}},
                            {{30, -40}, {30, 70}},
                            {{-30, -30}, {100, 100}}});
    EXPECT_EQ(shot.Difference(expected), "");
    EXPECT_TRUE(shot.IsBlack(0, 20)) << "enters at the left edge";
    EXPECT_TRUE(shot.IsBlack(30, 0)) << "enters at the top edge";
    EXPECT_TRUE(shot.IsBlack(0, 0)) << "enters at the corner";
    EXPECT_FALSE(shot.IsBlack(61, 20)) << "no scrolling or shifting";
}

namespace {

// The view's client area as it is on the screen, beside the picture of the
// given polylines on the view's background.
std::string ScreenAgainst(std::initializer_list<std::vector<POINT>> lines) {
    HWND view = App().View()->m_hWnd;
    CPixelCanvas shot(160, 120), expected(160, 120);
    shot.CopyFromWindow(view);
    RECT all = {0, 0, 160, 120};
    FillRect(expected.Dc(), &all, GetSysColorBrush(COLOR_WINDOW));
    DrawExpected(expected, lines);
    return shot.Difference(expected);
}

void ShowFrame(int width, int height) {
    HWND frame = App().Frame()->m_hWnd;
    SetWindowPos(frame, HWND_TOP, 10, 10, width, height, SWP_SHOWWINDOW);
    SetForegroundWindow(frame);
    PumpMessages();
}

void Repaint() {
    HWND view = App().View()->m_hWnd;
    InvalidateRect(view, nullptr, TRUE);
    UpdateWindow(view);
    PumpMessages();
}

}  // namespace

// The picture is drawn when the document says it changed (or the size
// does); uncovering the window copies it as it was drawn.
TEST(ViewPaint, ExposureShowsThePictureDrawnAtTheLastUpdate) {
    ShowFrame(500, 400);
    CKorvexDoc* doc = App().Doc();
    SetShapes({MakeShape({{10, 10, 0}, {100, 60, 0}})});
    doc->UpdateAllViews(nullptr, 0, nullptr);
    Repaint();
    EXPECT_EQ(ScreenAgainst({{{10, 10}, {100, 60}}}), "") << "after the update";

    SetShapes({MakeShape({{5, 90, 0}, {150, 20, 0}})});  // no update yet
    Repaint();
    EXPECT_EQ(ScreenAgainst({{{10, 10}, {100, 60}}}), "") << "an exposure";

    doc->UpdateAllViews(nullptr, 0, nullptr);
    UpdateWindow(App().View()->m_hWnd);
    PumpMessages();
    EXPECT_EQ(ScreenAgainst({{{5, 90}, {150, 20}}}), "") << "after the next update";

    SetShapes({MakeShape({{20, 100, 0}, {20, 5, 0}, {140, 5, 0}})});
    ShowFrame(520, 410);  // a new size draws the picture anew
    UpdateWindow(App().View()->m_hWnd);
    PumpMessages();
    EXPECT_EQ(ScreenAgainst({{{20, 100}, {20, 5}, {140, 5}}}), "") << "after a resize";
}

// A picture with nothing drawn on it (which the view paints without a
// bitmap) is kept like any other: an exposure shows it until the next
// update, and an update or a resize to it leaves nothing of the last one.
TEST(ViewPaint, EmptyPictureIsKeptUntilTheNextUpdateLikeADrawnOne) {
    ShowFrame(500, 400);
    CKorvexDoc* doc = App().Doc();
    HWND view = App().View()->m_hWnd;
    auto update = [&] {
        doc->UpdateAllViews(nullptr, 0, nullptr);
        UpdateWindow(view);
        PumpMessages();
    };
    const std::vector<POINT> line = {{10, 10}, {100, 60}};
    SetShapes({MakeShape({{10, 10, 0}, {100, 60, 0}})});
    update();
    ASSERT_EQ(ScreenAgainst({line}), "") << "drawn";

    SetShapes({});
    update();
    EXPECT_EQ(ScreenAgainst({}), "") << "emptied by an update";

    SetShapes({MakeShape({{10, 10, 0}, {100, 60, 0}})});  // no update yet
    Repaint();
    EXPECT_EQ(ScreenAgainst({}), "") << "an exposure of the empty picture";

    update();
    EXPECT_EQ(ScreenAgainst({line}), "") << "drawn again at the update";

    SetShapes({MakeShape({{10, 10, 0}, {100, 60, 0}}, false), MakeShape({{40, 40, 0}})});
    update();
    EXPECT_EQ(ScreenAgainst({}), "") << "only a hidden shape and a single point";

    ShowFrame(520, 410);
    UpdateWindow(view);
    PumpMessages();
    EXPECT_EQ(ScreenAgainst({}), "") << "resized while empty";
    Repaint();
    EXPECT_EQ(ScreenAgainst({}), "") << "an exposure after the resize";
}

namespace {

// Sends a window of the test's (on the window thread) message after
// message from another thread while the view paints, and once, at the
// third answer or when told to stop, one that replaces the document.
struct Asker {
    HWND changer;
    volatile LONG stop = 0;
    volatile LONG replaced = 0;
};

const UINT kPing = WM_APP + 6;
const UINT kReplaceDocument = WM_APP + 7;
// Counted on the window thread: the messages the changer window handled.
LONG g_handled = 0;

LRESULT CALLBACK ChangerProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg != kPing && msg != kReplaceDocument) return DefWindowProcA(hWnd, msg, w, l);
    ++g_handled;
    if (msg == kReplaceDocument) {
        SetShapes({MakeShape({{15, 15, 0}, {130, 100, 0}})});
        App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
    }
    return 1;
}

DWORD WINAPI Ask(void* param) {
    auto* a = static_cast<Asker*>(param);
    DWORD_PTR result;
    for (int answers = 0; !a->stop;) {
        if (!SendMessageTimeoutA(a->changer, kPing, 0, 0, SMTO_NORMAL, 10000, &result)) continue;
        if (++answers == 3) {
            SendMessageTimeoutA(a->changer, kReplaceDocument, 0, 0, SMTO_NORMAL, 10000, &result);
            InterlockedExchange(&a->replaced, 1);
        }
    }
    if (!a->replaced)
        SendMessageTimeoutA(a->changer, kReplaceDocument, 0, 0, SMTO_NORMAL, 10000, &result);
    return 0;
}

// A picture slow to draw: the walker refused (GDI draws every point), and
// a random walk of `points` points.
void MakeSlowDocument(int points) {
    CLineCalibration::Calibrate(LineWalker::Ties::toGreater);
    CShapeArray& shapes = App().Doc()->m_shapes;
    shapes.RemoveAll();
    CShape shape;
    uint32_t seed = 5;
    int x = 80, y = 60;
    for (int i = 0; i < points; ++i) {
        seed = seed * 1664525u + 1013904223u;
        x = std::min(std::max(x + int((seed >> 8) % 9) - 4, 0), 159);
        seed = seed * 1664525u + 1013904223u;
        y = std::min(std::max(y + int((seed >> 8) % 9) - 4, 0), 119);
        CPoint3D p(x, y, 0);
        shape.Add(p);
    }
    shapes.Add(shape);
}

// Whether a message sent from another thread waits to be handled on this one.
bool SentMessageWaits() { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }

}  // namespace

// A large picture is drawn start to end: messages sent to the program
// meanwhile, a change of the document among them, are handled after it,
// and the next paint shows the changed document.
TEST(ViewPaint, LongDrawingRunsToItsEndAndMessagesWaitForIt) {
    ShowFrame(500, 400);
    HWND view = App().View()->m_hWnd;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ChangerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ViewPaintTestChanger";
    RegisterClassA(&wc);
    HWND changer = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, wc.hInstance, nullptr);
    ASSERT_NE(changer, nullptr);

    MakeSlowDocument(200000);
    App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
    Asker asker{changer};
    HANDLE thread = CreateThread(nullptr, 0, Ask, &asker, 0, nullptr);
    while (g_handled == 0) {  // the thread is asking
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(1);
    }
    // The next message is on its way: the drawing starts with it waiting.
    while (!SentMessageWaits()) Sleep(1);
    const LONG before = g_handled;
    UpdateWindow(view);  // the drawing, on this thread
    EXPECT_EQ(g_handled - before, 0) << "messages handled while the picture was drawn";
    EXPECT_TRUE(SentMessageWaits()) << "the message waiting when the drawing began was taken";
    InterlockedExchange(&asker.stop, 1);
    // The thread may wait for an answer: let it have one.
    while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(thread);
    PumpMessages();
    UpdateWindow(view);
    EXPECT_EQ(ScreenAgainst({{{15, 15}, {130, 100}}}), "");
    DestroyWindow(changer);
    CLineCalibration::Calibrate(LineWalker::Ties::toSmaller);
    SetShapes({});
    App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
    PumpMessages();
}

namespace {

// The view's client corner against plain GDI polylines through `lines`.
std::string CornerAgainst(const std::vector<std::vector<POINT>>& lines) {
    CPixelCanvas shot(160, 120), expected(160, 120);
    shot.CopyFromWindow(App().View()->m_hWnd);
    RECT all = {0, 0, 160, 120};
    FillRect(expected.Dc(), &all, GetSysColorBrush(COLOR_WINDOW));
    for (const std::vector<POINT>& line : lines) {
        MoveToEx(expected.Dc(), line[0].x, line[0].y, nullptr);
        PolylineTo(expected.Dc(), line.data() + 1, DWORD(line.size() - 1));
    }
    if (expected.CountNonWhite() < 100) return "too little of the expected picture to tell";
    return shot.Difference(expected);
}

std::vector<POINT> PointsOf(const CShape& shape) {
    std::vector<POINT> line;
    for (int i = 0; i < shape.GetSize(); ++i)
        line.push_back({shape.ElementAt(i).x, shape.ElementAt(i).y});
    return line;
}

}  // namespace

// Points changed in place (the same storage, the same count): the stretch
// that lay far beyond the window is drawn where it is now, after the
// document's update and after a resize that no update came before.
TEST(ViewPaint, PointsChangedInPlaceAreDrawnWhereTheyAreNow) {
    ShowFrame(500, 400);
    CShape shape;
    for (int i = 0; i < 2000; ++i) {
        bool away = i >= 600 && i < 1400;
        // The rest goes to and fro along the top row, clear of the stretch.
        CPoint3D p(away ? 30000 + i : 10 + (i % 2) * 120, away ? 60 + (i * 5) % 40 : 5, i);
        shape.Add(p);
    }
    CShapeArray& shapes = App().Doc()->m_shapes;
    shapes.RemoveAll();
    shapes.Add(shape);
    App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
    UpdateWindow(App().View()->m_hWnd);
    PumpMessages();
    CShape& drawn = shapes.ElementAt(0);
    const CPoint3D* storage = drawn.GetData();
    auto paint = [](bool update, int width) {
        if (update)
            App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
        else
            ShowFrame(width, 400);
        UpdateWindow(App().View()->m_hWnd);
        PumpMessages();
    };
    struct Step {
        const char* what;
        bool update;
    };
    const Step steps[] = {{"after the update", true}, {"after a resize", false}};
    int width = 500;
    for (const Step& step : steps) {
        for (int i = 600; i < 1400; ++i) drawn.ElementAt(i).x = 30000 + i;
        paint(true, width);
        ASSERT_EQ(CornerAgainst({PointsOf(drawn)}), "") << "away, before " << step.what;
        for (int i = 600; i < 1400; ++i) {
            drawn.ElementAt(i).x = 40 + (i * 3) % 50;
            drawn.ElementAt(i).y = 60 + (i * 5) % 40;
        }
        ASSERT_EQ(drawn.GetData(), storage);
        paint(step.update, width += 10);
        EXPECT_EQ(CornerAgainst({PointsOf(drawn)}), "") << step.what;
    }
    SetShapes({});
    App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
    PumpMessages();
}

// A shape that wanders far beyond the window and back: on the screen the
// chunks that can't be seen are left out, with the same pixels.
TEST(ViewPaint, ChunksBeyondTheWindowLeaveThePictureAsItIs) {
    ShowFrame(500, 400);
    CShape shape;
    std::vector<POINT> line;
    uint32_t seed = 9;
    int x = 60, y = 50;
    for (int i = 0; i < 6000; ++i) {
        bool away = (i / 700) % 2 == 1;  // every other stretch far to the right
        seed = seed * 1664525u + 1013904223u;
        x += int((seed >> 8) % 9) - 4 + (away ? (x < 20000 ? 40 : 0) : (x > 150 ? -40 : 0));
        seed = seed * 1664525u + 1013904223u;
        y = std::min(std::max(y + int((seed >> 8) % 9) - 4, -30), 150);
        CPoint3D p(x, y, i);
        shape.Add(p);
        line.push_back({x, y});
    }
    CShapeArray& shapes = App().Doc()->m_shapes;
    shapes.RemoveAll();
    shapes.Add(shape);
    App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
    UpdateWindow(App().View()->m_hWnd);
    PumpMessages();
    HWND view = App().View()->m_hWnd;
    CPixelCanvas shot(160, 120), expected(160, 120);
    shot.CopyFromWindow(view);
    RECT all = {0, 0, 160, 120};
    FillRect(expected.Dc(), &all, GetSysColorBrush(COLOR_WINDOW));
    MoveToEx(expected.Dc(), line[0].x, line[0].y, nullptr);
    PolylineTo(expected.Dc(), line.data() + 1, DWORD(line.size() - 1));
    EXPECT_GT(expected.CountNonWhite(), 1000);
    EXPECT_EQ(shot.Difference(expected), "");
    SetShapes({});
    App().Doc()->UpdateAllViews(nullptr, 0, nullptr);
    PumpMessages();
}
