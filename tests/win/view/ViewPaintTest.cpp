// The drawing view paints on real pixels: into a memory DC through OnDraw,
// and in the real window through WM_PAINT. Each expected picture is drawn
// with plain GDI calls next to it.
#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "app/CMainFrame.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"
#include "framework/win/CDC.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CFrameWnd.h"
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
