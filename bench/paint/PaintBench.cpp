// The time to paint documents of 100,000 and 1,000,000 points in the
// program's real window (its frame and view, WM_PAINT through the view's
// OnDraw and CDC), for three layouts:
//   walk     a random walk of steps -4..4 inside the window;
//   long     random points anywhere inside the window (long segments);
//   outside  90% of the points on walks far beyond the right edge,
//            the other 10% on walks inside.
// Each paint covers the whole client area (its clip box). "view" is the
// paint after the document's update: the picture drawn anew, each chunk's
// box found from the points (as after a resize: nothing is kept between
// paints); "exposure" a paint with no update (the picture copied from the
// view's buffer). Next to them, in the same run and on the same window: the
// same points drawn with one MoveToEx and one PolylineTo per shape on the
// window's DC (points prepared beforehand: the GDI yardstick), with one
// LineTo per point, and the physical floor: copying a finished bitmap of
// the client area to the window, and the integer line walker alone drawing
// the same segments into a bitmap. Each figure is the best of several runs,
// taken in turns.
// For the outside layout also PolylineTo of its runs of points inside the
// window alone. Last, a random walk of 10,000,000 points in 100 shapes
// inside 900 x 600: its paint after an update, and the longest wait of a
// WM_NULL sent from another thread during that paint.
// Beside the outside layout's paint after an update: one pass reading
// every point's memory, the floor of anything that must look at each point.
// Goals: 1M walk view <= 0.10 x PolylineTo, 1M outside view <= 0.02 x,
// exposure <= 20 ms, 10M walk view <= 50 ms, WM_NULL answered within
// 100 ms during a paint. Prints the figures; exit code 1 when a goal is
// missed.
//
// Usage: bench_paint [runs]
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchProgramFrame.h"
#include "bench/WinBenchSupport.h"
#include "framework/logic/LineWalker.h"
#include "framework/win/HandleOwners.h"
#include "docview/CKorvexDoc.h"
#include "docview/CKorvexView.h"

namespace {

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

// A walk of n points with steps -4..4, kept inside [x0, x0 + w) x
// [y0, y0 + h).
void AddWalk(CShape& shape, Rng& rng, int n, int x0, int y0, int w, int h) {
    int x = x0 + rng.Next(w), y = y0 + rng.Next(h);
    for (int i = 0; i < n; ++i) {
        x = std::min(std::max(x + rng.Next(9) - 4, x0), x0 + w - 1);
        y = std::min(std::max(y + rng.Next(9) - 4, y0), y0 + h - 1);
        CPoint3D p = Pt(x, y);
        shape.Add(p);
    }
}

// Ten shapes of total points in the given layout, for a w x h window.
CShapeArray MakeShapes(const std::string& layout, int total, int w, int h,
                       int kShapes = 10) {
    CShapeArray shapes;
    Rng rng{12345};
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

// A paint after the document's update: the picture drawn anew.
double PaintView(CKorvexView* view, int runs) {
    return Best(runs, [&] {
        view->GetDocument()->UpdateAllViews(nullptr, 0, nullptr);
        UpdateWindow(view->m_hWnd);
    });
}

// One pass over the memory of every point, summing the x and y.
double ReadEveryPoint(const CShapeArray& shapes, int runs) {
    volatile int32_t sink = 0;
    return Best(runs, [&] {
        int32_t sum = 0;
        for (int s = 0; s < shapes.GetSize(); ++s) {
            const CShape& shape = shapes.ElementAt(s);
            const CPoint3D* p = shape.GetData();
            for (int i = 0; i < shape.GetSize(); ++i) sum += p[i].x ^ p[i].y;
        }
        sink = sum;
    });
}

// A paint with no change: the window uncovered.
double PaintExposure(HWND view, int runs) {
    return Best(runs, [&] {
        InvalidateRect(view, nullptr, TRUE);
        UpdateWindow(view);
    });
}

// The floor of any exposure: a finished bitmap of the client area copied
// to the window.
double CopyFinishedBitmap(HWND view, int runs) {
    RECT client;
    GetClientRect(view, &client);
    WindowDC screen(view);
    OwnedDC memory(CreateCompatibleDC(screen.Get()));
    OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    SelectGuard select(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, client.right, client.bottom, screen.Get(), 0, 0, SRCCOPY);
    return Best(runs, [&] {
        BitBlt(screen.Get(), 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
    });
}

// The floor of drawing: the line walker alone, every segment into a bitmap
// of the client area's size.
double WalkerAlone(const std::vector<std::vector<POINT>>& pts, int w, int h, int runs) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFFFFFF);
    const Rect box = {0, 0, w, h};
    return Best(runs, [&] {
        LineWalker walker(pixels.data(), w, box, box, 0);
        for (const auto& shape : pts)
            for (size_t i = 1; i < shape.size(); ++i)
                walker.Segment({shape[i - 1].x, shape[i - 1].y}, {shape[i].x, shape[i].y});
    });
}

// Asks the window with WM_NULL from another thread until told to stop;
// keeps the longest wait for an answer.
struct Asker {
    HWND window;
    volatile LONG stop = 0;
    double longest = 0;
    int answers = 0;
};

DWORD WINAPI Ask(void* param) {
    auto* a = static_cast<Asker*>(param);
    while (!a->stop) {
        double t0 = Now();
        DWORD_PTR result;
        SendMessageTimeoutA(a->window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
        a->longest = std::max(a->longest, Now() - t0);
        ++a->answers;
        Sleep(1);
    }
    return 0;
}

double PolylineToPerShape(HWND view, const std::vector<std::vector<POINT>>& pts,
                          int runs) {
    return Best(runs, [&] {
        WindowDC dc(view);
        for (const auto& shape : pts) {
            MoveToEx(dc.Get(), shape[0].x, shape[0].y, nullptr);
            PolylineTo(dc.Get(), shape.data() + 1, DWORD(shape.size() - 1));
        }
    });
}

double LineToPerPoint(HWND view, const CShapeArray& shapes, int runs) {
    return Best(runs, [&] {
        WindowDC dc(view);
        for (int s = 0; s < shapes.GetSize(); ++s) {
            const CShape& shape = shapes.ElementAt(s);
            for (int i = 0; i < shape.GetSize(); ++i) {
                const CPoint3D& p = shape.ElementAt(i);
                if (i == 0)
                    MoveToEx(dc.Get(), p.x, p.y, nullptr);
                else
                    LineTo(dc.Get(), p.x, p.y);
            }
        }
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
    CFrameWnd* frame = StartProgramFrame(hInstance, 1000, 780);
    if (!frame) return 2;
    auto* view = static_cast<CKorvexView*>(frame->GetActiveView());
    HWND hView = view->m_hWnd;
    RECT client;
    GetClientRect(hView, &client);
    std::printf("paint: view client area %ldx%ld, best of %d runs\n",
                client.right, client.bottom, runs);

    std::printf("paint: empty document, view %.2f ms\n", PaintView(view, runs));
    bool ok = true;
    auto verdict = [&](double value, double limit) {
        bool met = value <= limit;
        ok = ok && met;
        return met ? "met" : "MISSED";
    };
    CKorvexDoc* doc = view->GetDocument();
    for (int total : {100000, 1000000}) {
        for (const char* layout : {"walk", "long", "outside"}) {
            doc->m_shapes = MakeShapes(layout, total, client.right, client.bottom);
            std::vector<std::vector<POINT>> pts = Points(doc->m_shapes);
            // Taken in turns, so that a busy moment of the machine falls on
            // all alike; the best of each.
            double poly = 1e300, lines = 1e300, mine = 1e300, exposure = 1e300, read = 1e300;
            for (int r = 0; r < runs; ++r) {
                poly = std::min(poly, PolylineToPerShape(hView, pts, 1));
                lines = std::min(lines, LineToPerPoint(hView, doc->m_shapes, 1));
                mine = std::min(mine, PaintView(view, 1));
                exposure = std::min(exposure, PaintExposure(hView, 1));
                read = std::min(read, ReadEveryPoint(doc->m_shapes, 1));
            }
            double copy = CopyFinishedBitmap(hView, runs);
            double walker = WalkerAlone(pts, client.right, client.bottom, runs);
            std::string layoutName = layout;
            bool outside = layoutName == "outside";
            double ratio = mine / poly;
            double limit = total < 1000000 ? 0.0
                           : layoutName == "walk" ? 0.10
                           : outside ? 0.02 : 0.0;
            char goal[64] = "";
            if (limit > 0)
                std::snprintf(goal, sizeof goal, " (goal <= %.2f: %s)", limit,
                              verdict(ratio, limit));
            std::printf(
                "paint %-7s %7d points: view %7.1f ms | PolylineTo per shape %7.1f ms | "
                "LineTo per point %7.1f ms | walker alone %6.1f ms | view/PolylineTo %.3f%s\n",
                layout, total, mine, poly, lines, walker, ratio, goal);
            if (outside)
                std::printf("paint %-7s %7d points: one pass reading every point %.1f ms = "
                            "%.3f of PolylineTo per shape\n",
                            layout, total, read, read / poly);
            std::printf(
                "paint %-7s %7d points: exposure %6.2f ms (goal <= 20 ms: %s) | copy of a "
                "finished bitmap %6.2f ms\n",
                layout, total, exposure, verdict(exposure, 20.0), copy);
            if (layoutName == "outside") {
                double floor = PolylineToPerShape(
                    hView, InsideRuns(doc->m_shapes, client.right, client.bottom), runs);
                std::printf("paint %-7s %7d points: its inside runs alone with "
                            "PolylineTo %8.1f ms = %.3f of PolylineTo per shape\n",
                            layout, total, floor, floor / poly);
            }
            std::fflush(stdout);
        }
    }
    // The 10M walk: a window of at least 900 x 600 shows it whole.
    doc->m_shapes = MakeShapes("walk", 10000000, std::min(900L, client.right),
                               std::min(600L, client.bottom), 100);
    double tenM = 1e300, waited = 0;
    int answers = 0;
    for (int r = 0; r < std::max(1, runs / 2); ++r) {
        Asker asker{hView};
        HANDLE thread = CreateThread(nullptr, 0, Ask, &asker, 0, nullptr);
        Sleep(20);
        tenM = std::min(tenM, PaintView(view, 1));
        InterlockedExchange(&asker.stop, 1);
        while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) Pump();
        CloseHandle(thread);
        waited = std::max(waited, asker.longest);
        answers += asker.answers;
    }
    double walker10M = WalkerAlone(Points(doc->m_shapes), client.right, client.bottom, 1);
    std::printf("paint walk 10000000 points: view %.1f ms (goal <= 50 ms: %s) | walker alone "
                "%.1f ms\n",
                tenM, verdict(tenM, 50.0), walker10M);
    std::printf("paint walk 10000000 points: longest wait for a WM_NULL during the paint %.1f "
                "ms over %d answers (goal <= 100 ms: %s)\n",
                waited, answers, verdict(waited, 100.0));
    std::fflush(stdout);
    DestroyWindow(frame->m_hWnd);
    Pump();
    return ok ? 0 : 1;
}
