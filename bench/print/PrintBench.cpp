// Helpers of the print benchmark (print_bench.py), under Wine:
//   bench_print write POINTS FILE.kvx
//       a random walk of POINTS points in 100 shapes, steps of up to 4 dots
//       each way inside 900 x 600 dots, reflected at the edges;
//   bench_print page POINTS vectors|image
//       one page of that walk printed on the default printer through the
//       framework's printer DC, as vectors or from the page image, the way
//       the print loop does either; ends when the job is handed over;
//   bench_print preview POINTS RUNS
//       in the program's frame: the screen's whole drawing of the walk (the
//       view's picture drawn anew), the print preview until drawn (made
//       anew each run), a zoom step and a page change back; best of RUNS.
//       Prints "screen MS", "preview MS", "zoom MS", "again MS".
//   bench_print previewsizes RUNS POINTS...
//       the print preview until drawn of walks of each size, with the
//       drawing as vectors and from the page image (the preview's threshold
//       set either way); best of RUNS. Prints "size POINTS VECTORS_MS IMAGE_MS".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchProgramFrame.h"
#include "bench/WinBenchSupport.h"
#include "framework/core/CArchive.h"
#include "framework/core/CFile.h"
#include "framework/logic/PageImage.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/CDC.h"
#include "framework/win/CPageBandSender.h"
#include "framework/win/CPageImageChoice.h"
#include "framework/win/CPreviewView.h"

namespace {

constexpr int kShapes = 100, kWidth = 900, kHeight = 600;

struct Rng {
    uint32_t s;
    int Step() {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % 9u) - 4;
    }
};

int Reflect(int v, int size) {
    if (v < 0) return -v;
    if (v >= size) return 2 * (size - 1) - v;
    return v;
}

CShapeArray MakeWalk(int points) {
    CShapeArray shapes;
    Rng rng{20270103};
    int x = kWidth / 2, y = kHeight / 2;
    for (int s = 0; s < kShapes; ++s) {
        CShape shape;
        shape.m_name.Format("walk %d", s);
        shape.m_visible = TRUE;
        const int n = points / kShapes + (s < points % kShapes ? 1 : 0);
        shape.SetSize(n);
        CPoint3D* p = shape.GetData();
        for (int i = 0; i < n; ++i) {
            x = Reflect(x + rng.Step(), kWidth);
            y = Reflect(y + rng.Step(), kHeight);
            p[i].x = x;
            p[i].y = y;
            p[i].z = 0;
        }
        shapes.Add(shape);
    }
    return shapes;
}

int Write(int points, const char* path) {
    CShapeArray shapes = MakeWalk(points);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return 1;
    CArchive ar(&file, CArchive::store);
    shapes.Serialize(ar);
    ar.Close();
    file.Close();
    return 0;
}

void DrawWalk(const CShapeArray& shapes, CDC& dc) {
    for (int s = 0; s < shapes.GetSize(); ++s) {
        const CShape& shape = shapes.ElementAt(s);
        const CPoint3D* p = shape.GetData();
        dc.MoveTo(p[0].x, p[0].y);
        for (int i = 1; i < shape.GetSize(); ++i) dc.LineTo(p[i].x, p[i].y);
    }
}

int PrintPage(int points, bool image) {
    CShapeArray shapes = MakeWalk(points);
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlgA(&pd) || !pd.hDC) return 2;
    CDC dc;
    dc.AttachOwned(pd.hDC);
    dc.m_bPrinting = TRUE;
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "walk";
    if (dc.StartDoc(&doc) <= 0 || dc.StartPage() <= 0) return 3;
    auto draw = [&shapes](CDC& d) { DrawWalk(shapes, d); };
    if (image) {
        PageImage page(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        if (!CPageImageChoice::DrawInto(&dc, &page, draw)) return 4;
        CPageBandSender::Send(page, dc.GetSafeHdc());
    } else {
        draw(dc);
        dc.Flush();
    }
    if (dc.EndPage() <= 0 || dc.EndDoc() <= 0) return 5;
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    return 0;
}

template <class F>
double Best(int runs, F work) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        Pump();
        const double t0 = Now();
        work();
        GdiFlush();
        best = std::min(best, Now() - t0);
    }
    return best;
}

CPreviewView* ActivePreview(CFrameWnd* frame) {
    return dynamic_cast<CPreviewView*>(frame->GetActiveView());
}

// The preview of the frame's view made and drawn, with a page image from
// imageFromPoints points on, and closed: its time, or a negative one when
// it could not start.
double PreviewOnce(CFrameWnd* frame, CView* view, int64_t imageFromPoints) {
    Pump();
    const double t0 = Now();
    if (!CPreviewView::Begin(view, imageFromPoints)) return -1;
    CPreviewView* shown = ActivePreview(frame);
    if (!shown) return -1;
    UpdateWindow(shown->m_hWnd);
    GdiFlush();
    const double took = Now() - t0;
    shown->Close();
    Pump();
    return took;
}

int PreviewSizes(int runs, char** sizes, int count) {
    CFrameWnd* frame = StartProgramFrame(GetModuleHandleA(nullptr), 1200, 1000);
    if (!frame) return 2;
    auto* view = static_cast<CKorvexView*>(frame->GetActiveView());
    CKorvexDoc* doc = view->GetDocument();
    for (int i = 0; i < count; ++i) {
        const int points = std::atoi(sizes[i]);
        doc->m_shapes = MakeWalk(points);
        doc->UpdateAllViews(nullptr, 0, nullptr);
        UpdateWindow(view->m_hWnd);
        double best[2] = {1e300, 1e300};  // vectors, image
        for (int r = 0; r < runs; ++r) {
            for (int image = 0; image < 2; ++image) {
                const double took = PreviewOnce(frame, view, image ? 1 : INT64_MAX);
                if (took < 0) return 3;
                best[image] = std::min(best[image], took);
            }
        }
        std::printf("size %d %.1f %.1f\n", points, best[0], best[1]);
        std::fflush(stdout);
    }
    return 0;
}

int Preview(int points, int runs) {
    CFrameWnd* frame = StartProgramFrame(GetModuleHandleA(nullptr), 1200, 1000);
    if (!frame) return 2;
    auto* view = static_cast<CKorvexView*>(frame->GetActiveView());
    CKorvexDoc* doc = view->GetDocument();
    doc->m_shapes = MakeWalk(points);
    doc->UpdateAllViews(nullptr, 0, nullptr);
    UpdateWindow(view->m_hWnd);
    const double screen = Best(runs, [&] {
        doc->UpdateAllViews(nullptr, 0, nullptr);
        UpdateWindow(view->m_hWnd);
    });
    double preview = 1e300, zoom = 1e300, again = 1e300;
    for (int r = 0; r < runs; ++r) {
        Pump();
        double t0 = Now();
        if (!CPreviewView::Begin(view)) return 3;
        CPreviewView* shown = ActivePreview(frame);
        if (!shown) return 3;
        UpdateWindow(shown->m_hWnd);
        GdiFlush();
        preview = std::min(preview, Now() - t0);
        t0 = Now();
        SendMessageA(frame->m_hWnd, WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN, 0);
        UpdateWindow(shown->m_hWnd);
        GdiFlush();
        zoom = std::min(zoom, Now() - t0);
        SendMessageA(frame->m_hWnd, WM_COMMAND, AFX_ID_PREVIEW_ZOOMOUT, 0);
        UpdateWindow(shown->m_hWnd);
        t0 = Now();
        InvalidateRect(shown->m_hWnd, nullptr, TRUE);  // as after a page change back
        UpdateWindow(shown->m_hWnd);
        GdiFlush();
        again = std::min(again, Now() - t0);
        shown->Close();
        Pump();
    }
    std::printf("screen %.1f\npreview %.1f\nzoom %.1f\nagain %.1f\n", screen, preview, zoom, again);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 1;
    const std::string mode = __argv[1];
    const int points = std::atoi(__argv[2]);
    if (mode == "write" && __argc >= 4) return Write(points, __argv[3]);
    if (mode == "page" && __argc >= 4) return PrintPage(points, std::strcmp(__argv[3], "image") == 0);
    if (mode == "preview") return Preview(points, __argc >= 4 ? std::atoi(__argv[3]) : 3);
    if (mode == "previewsizes") return PreviewSizes(points, __argv + 3, __argc - 3);
    return 1;
}
