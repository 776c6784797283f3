// The time to paint documents of 100,000 and 1,000,000 points in the
// program's real window (its frame and view, WM_PAINT through the view's
// OnDraw and CDC), for three layouts:
//   walk     a random walk of short steps inside the window;
//   long     random points anywhere inside the window (long segments);
//   outside  90% of the points on walks far beyond the right edge,
//            the other 10% on walks inside.
// Next to it, in the same run and on the same window: the same points drawn
// with one MoveToEx and one PolylineTo per shape on the window's DC (points
// prepared beforehand), and with one LineTo per point (what the view cost
// before its lines were collected). Each figure is the best of several runs,
// taken in turns.
// For the outside layout also the floor of any drawing that leaves the
// pixels as they are: PolylineTo of its runs of points inside the window
// alone. Goals: the view at most 1.0 times PolylineTo for the walk, at most
// 0.10 times for the outside layout. Prints the figures; exit code 1 when a
// goal is missed.
//
// Usage: bench_paint [runs]
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CSingleDocTemplate.h"
#include "framework/win/CWinApp.h"
#include "res/resource.h"

namespace {

class CBenchApp : public CWinApp {
public:
    CBenchApp() : CWinApp("korvex") {}
};

CBenchApp g_app;

struct Rng {
    uint32_t s;
    int Next(int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % uint32_t(n));
    }
};

CPoint3D Pt(int x, int y) {
    CPoint3D p;
    p.x = x;
    p.y = y;
    p.z = 0;
    return p;
}

// A walk of n points with steps up to 8, kept inside [x0, x0 + w) x
// [y0, y0 + h).
void AddWalk(CShape& shape, Rng& rng, int n, int x0, int y0, int w, int h) {
    int x = x0 + rng.Next(w), y = y0 + rng.Next(h);
    for (int i = 0; i < n; ++i) {
        x = std::min(std::max(x + rng.Next(17) - 8, x0), x0 + w - 1);
        y = std::min(std::max(y + rng.Next(17) - 8, y0), y0 + h - 1);
        CPoint3D p = Pt(x, y);
        shape.Add(p);
    }
}

// Ten shapes of total points in the given layout, for a w x h window.
CShapeArray MakeShapes(const std::string& layout, int total, int w, int h) {
    CShapeArray shapes;
    Rng rng{12345};
    const int kShapes = 10;
    for (int s = 0; s < kShapes; ++s) {
        CShape shape;
        int n = total / kShapes;
        if (layout == "walk") {
            AddWalk(shape, rng, n, 0, 0, w, h);
        } else if (layout == "long") {
            for (int i = 0; i < n; ++i) {
                CPoint3D p = Pt(rng.Next(w), rng.Next(h));
                shape.Add(p);
            }
        } else {  // outside: in, far out, in again
            AddWalk(shape, rng, n / 20, 0, 0, w, h);
            AddWalk(shape, rng, n - 2 * (n / 20), 100000, -20000, 40000, 40000);
            AddWalk(shape, rng, n / 20, 0, 0, w, h);
        }
        shapes.Add(shape);
    }
    return shapes;
}

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

template <class F>
double Best(int runs, F draw) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        Pump();
        double t0 = Now();
        draw();
        GdiFlush();
        best = std::min(best, Now() - t0);
    }
    return best;
}

double PaintView(HWND view, int runs) {
    return Best(runs, [&] {
        InvalidateRect(view, nullptr, TRUE);
        UpdateWindow(view);
    });
}

double PolylineToPerShape(HWND view, const std::vector<std::vector<POINT>>& pts,
                          int runs) {
    return Best(runs, [&] {
        HDC dc = GetDC(view);
        for (const auto& shape : pts) {
            MoveToEx(dc, shape[0].x, shape[0].y, nullptr);
            PolylineTo(dc, shape.data() + 1, DWORD(shape.size() - 1));
        }
        ReleaseDC(view, dc);
    });
}

double LineToPerPoint(HWND view, const CShapeArray& shapes, int runs) {
    return Best(runs, [&] {
        HDC dc = GetDC(view);
        for (int s = 0; s < shapes.GetSize(); ++s) {
            const CShape& shape = shapes.ElementAt(s);
            for (int i = 0; i < shape.GetSize(); ++i) {
                const CPoint3D& p = shape.ElementAt(i);
                if (i == 0)
                    MoveToEx(dc, p.x, p.y, nullptr);
                else
                    LineTo(dc, p.x, p.y);
            }
        }
        ReleaseDC(view, dc);
    });
}

// The runs of consecutive points inside w x h, as polylines of their own.
std::vector<std::vector<POINT>> InsideRuns(const CShapeArray& shapes, int w,
                                           int h) {
    std::vector<std::vector<POINT>> runs;
    for (int s = 0; s < shapes.GetSize(); ++s) {
        const CShape& shape = shapes.ElementAt(s);
        std::vector<POINT> run;
        for (int i = 0; i <= shape.GetSize(); ++i) {
            bool inside = false;
            if (i < shape.GetSize()) {
                const CPoint3D& p = shape.ElementAt(i);
                inside = p.x >= 0 && p.x < w && p.y >= 0 && p.y < h;
                if (inside) run.push_back({p.x, p.y});
            }
            if (!inside) {
                if (run.size() >= 2) runs.push_back(run);
                run.clear();
            }
        }
    }
    return runs;
}

std::vector<std::vector<POINT>> Points(const CShapeArray& shapes) {
    std::vector<std::vector<POINT>> out;
    for (int s = 0; s < shapes.GetSize(); ++s) {
        const CShape& shape = shapes.ElementAt(s);
        std::vector<POINT> pts;
        for (int i = 0; i < shape.GetSize(); ++i)
            pts.push_back({shape.ElementAt(i).x, shape.ElementAt(i).y});
        out.push_back(std::move(pts));
    }
    return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    int runs = __argc > 1 ? std::max(1, atoi(__argv[1])) : 5;
    AfxWinInit(&g_app, hInstance, const_cast<char*>(""), SW_SHOWNORMAL);
    g_app.AddDocTemplate(new CSingleDocTemplate(
        IDR_MAINFRAME, RUNTIME_CLASS(CKorvexDoc), RUNTIME_CLASS(CMainFrame),
        RUNTIME_CLASS(CKorvexView)));
    g_app.OnFileNew();
    auto* frame = static_cast<CFrameWnd*>(g_app.m_pMainWnd);
    if (!frame) return 2;
    SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 1000, 780, SWP_SHOWWINDOW);
    auto* view = static_cast<CKorvexView*>(frame->GetActiveView());
    HWND hView = view->m_hWnd;
    Pump();
    RECT client;
    GetClientRect(hView, &client);
    std::printf("paint: view client area %ldx%ld, best of %d runs\n",
                client.right, client.bottom, runs);

    std::printf("paint: empty document, view %.2f ms\n", PaintView(hView, runs));
    bool ok = true;
    for (int total : {100000, 1000000}) {
        for (const char* layout : {"walk", "long", "outside"}) {
            CKorvexDoc* doc = view->GetDocument();
            doc->m_shapes = MakeShapes(layout, total, client.right, client.bottom);
            std::vector<std::vector<POINT>> pts = Points(doc->m_shapes);
            // Taken in turns, so that a busy moment of the machine falls on
            // all three alike; the best of each.
            double poly = 1e300, lines = 1e300, mine = 1e300;
            for (int r = 0; r < runs; ++r) {
                poly = std::min(poly, PolylineToPerShape(hView, pts, 1));
                lines = std::min(lines, LineToPerPoint(hView, doc->m_shapes, 1));
                mine = std::min(mine, PaintView(hView, 1));
            }
            double ratio = mine / poly;
            std::string layoutName = layout;
            double limit = layoutName == "walk" ? 1.0
                           : layoutName == "outside" ? 0.10 : 0.0;
            char verdict[64] = "";
            if (limit > 0) {
                bool met = ratio <= limit;
                ok = ok && met;
                std::snprintf(verdict, sizeof verdict, " (goal <= %.2f: %s)",
                              limit, met ? "met" : "MISSED");
            }
            std::printf(
                "paint %-7s %7d points: view %8.1f ms | PolylineTo per "
                "shape %8.1f ms | LineTo per point %8.1f ms | view/PolylineTo "
                "%.3f%s\n",
                layout, total, mine, poly, lines, ratio, verdict);
            if (layoutName == "outside") {
                double floor = PolylineToPerShape(
                    hView, InsideRuns(doc->m_shapes, client.right, client.bottom),
                    runs);
                std::printf("paint %-7s %7d points: its inside runs alone with "
                            "PolylineTo %8.1f ms = %.3f of PolylineTo per "
                            "shape\n",
                            layout, total, floor, floor / poly);
            }
            std::fflush(stdout);
        }
    }
    DestroyWindow(frame->m_hWnd);
    Pump();
    return ok ? 0 : 1;
}
