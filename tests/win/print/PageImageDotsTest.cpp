// The page image against the vector path's dots: the view's real OnDraw
// on a DC of a printer's page size and resolution, once drawn by the
// system (the vector path's dots) and once walked into a page image
// through the printer DC's choice, must give the same dots, with the
// hidden shapes left out, degenerate shapes drawing nothing and huge
// coordinates cut to the page. Only a drawing of enough points and nothing
// but lines becomes an image, even when its other drawing comes after the
// points the choice looks at.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <string>

#include "docview/CKorvexDoc.h"
#include "framework/logic/PageImage.h"
#include "framework/win/CDC.h"
#include "framework/win/CPageImageChoice.h"
#include "framework/win/HandleOwners.h"
#include "tests/win/print/PrintTestSupport.h"

namespace {

CPoint3D Pt(int x, int y) {
    CPoint3D p;
    p.x = x, p.y = y, p.z = 0;
    return p;
}

void AddShape(CShapeArray& shapes, bool visible, std::initializer_list<CPoint3D> points) {
    CShape shape;
    shape.m_visible = visible;
    for (CPoint3D p : points) shape.Add(p);
    shapes.Add(shape);
}

// A walk of many short steps, lines across the whole page, a hidden shape
// across it, a shape of one point, one of a repeated point, and lines from
// far beyond the page.
void SetPageShapes(int width, int height) {
    CShapeArray& shapes = App().Doc()->m_shapes;
    shapes.RemoveAll();
    CShape walk;
    uint32_t s = 99;
    int x = width / 3, y = height / 3;
    for (int i = 0; i < 40000; ++i) {
        s = s * 1664525u + 1013904223u;
        x = std::min(std::max(x + int((s >> 8) % 9u) - 4, 0), width / 2);
        y = std::min(std::max(y + int((s >> 16) % 9u) - 4, 0), height / 2);
        CPoint3D p = Pt(x, y);
        walk.Add(p);
    }
    shapes.Add(walk);
    AddShape(shapes, true, {Pt(0, 0), Pt(width - 1, height - 1), Pt(width - 1, 0), Pt(0, height)});
    AddShape(shapes, false, {Pt(0, height - 5), Pt(width, 5)});
    AddShape(shapes, true, {Pt(width / 2, height / 2)});
    AddShape(shapes, true, {Pt(20, 30), Pt(20, 30), Pt(20, 30)});
    AddShape(shapes, true, {Pt(-100000000, height / 4), Pt(100000000, height / 4 + 7)});
    AddShape(shapes, true, {Pt(width / 5, -100000000), Pt(width / 5 + 3, 100000000)});
}

// A one-bit DIB section of width x height selected into a memory DC.
struct BitPage {
    OwnedDC dc;
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
    int stride = 0;
    BitPage(int width, int height) : dc(::CreateCompatibleDC(nullptr)) {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD c[2];
        } info = {};
        info.h.biSize = sizeof info.h;
        info.h.biWidth = width;
        info.h.biHeight = -height;  // top-down
        info.h.biPlanes = 1;
        info.h.biBitCount = 1;
        info.h.biCompression = BI_RGB;
        info.c[1] = {0xFF, 0xFF, 0xFF, 0};  // white: 1
        void* p = nullptr;
        bitmap = ::CreateDIBSection(dc.Get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p,
                                    nullptr, 0);
        bits = static_cast<uint8_t*>(p);
        stride = ((width + 31) / 32) * 4;
        ::SelectObject(dc.Get(), bitmap);
        ::PatBlt(dc.Get(), 0, 0, width, height, WHITENESS);
        ::SelectObject(dc.Get(), ::GetStockObject(BLACK_PEN));
    }
    ~BitPage() {
        dc.Reset();
        ::DeleteObject(bitmap);
    }
    bool IsInk(int x, int y) const { return !((bits[size_t(y) * stride + x / 8] >> (7 - x % 8)) & 1); }
};

// Near the two lines from far beyond the page: there the image's cut line
// may round a dot differently from the system's; it must lie within a dot.
bool NearHugeLine(int x, int y, int width, int height) {
    const double across = height / 4 + 7.0 * (x + 100000000.0) / 200000000.0;
    const double down = width / 5 + 3.0 * (y + 100000000.0) / 200000000.0;
    return std::abs(y - across) < 3 || std::abs(x - down) < 3;
}

template <class Ink>
bool Near(const Ink& ink, int x, int y, int width, int height) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height && ink(x + dx, y + dy))
                return true;
    return false;
}

std::string Compare(int width, int height) {
    SetPageShapes(width, height);
    CKorvexView* view = App().View();
    BitPage vectors(width, height);
    {
        CDC dc;
        dc.Attach(vectors.dc.Get());
        dc.m_bPrinting = TRUE;
        view->OnDraw(&dc);
        dc.Detach();
        ::GdiFlush();
    }
    BitPage device(width, height);
    PageImage page(width, height);
    CDC dc;
    dc.Attach(device.dc.Get());
    dc.m_bPrinting = TRUE;
    auto draw = [view](CDC& d) { view->OnDraw(&d); };
    if (!CPageImageChoice::WantsImage(dc.GetSafeHdc(), draw)) return "the drawing was not chosen for an image";
    if (!CPageImageChoice::DrawInto(&dc, &page, draw)) return "the image refused the drawing";
    dc.Detach();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (device.IsInk(x, y)) return "the image's drawing reached the device";
            if (page.IsInk(x, y) == vectors.IsInk(x, y)) continue;
            const bool inImage = page.IsInk(x, y);
            auto otherInk = [&](int u, int v) { return inImage ? vectors.IsInk(u, v) : page.IsInk(u, v); };
            if (NearHugeLine(x, y, width, height) && Near(otherInk, x, y, width, height)) continue;
            return "dot (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                       (page.IsInk(x, y) ? "in the image only" : "in the vectors only");
        }
    return "";
}

TEST(PageImageDots, TheImageHasTheVectorDotsAtEachPageSize) {
    struct Case {
        const char* name;
        int width, height;  // HORZRES, VERTRES
    } cases[] = {
        {"A4 at 300 dpi", 2479, 3508},
        {"A4 at 150 dpi", 1240, 1754},
        {"Letter at 300 dpi, landscape", 3300, 2550},
        {"A5 at 600 dpi", 3496, 4960},
        {"A6 at 72 dpi", 298, 420},
    };
    for (const Case& c : cases) EXPECT_EQ(Compare(c.width, c.height), "") << c.name;
}

// A zig-zag of `points` points across the page.
void ZigZag(CDC& dc, int points) {
    dc.MoveTo(0, 0);
    for (int i = 1; i < points; ++i) dc.LineTo((i * 7) % 400, i % 2 ? 299 : 0);
}

// Only a drawing of enough points and nothing but lines becomes an image;
// any other prints as vectors, and nothing reaches the device meanwhile.
TEST(PageImageDots, OnlyEnoughLinesAndNothingElseBecomeAnImage) {
    const RECT box = {10, 10, 60, 60};
    struct Case {
        const char* name;
        CPageImageChoice::Draw draw;
        bool image;
    } cases[] = {
        {"30,000 points of lines", [](CDC& dc) { ZigZag(dc, 30000); }, true},
        {"100 points of lines", [](CDC& dc) { ZigZag(dc, 100); }, false},
        {"a fill, then lines", [&box](CDC& dc) { dc.FillSolidRect(box, RGB(0, 0, 0)); ZigZag(dc, 30000); }, false},
        {"lines, then a fill past the points looked at",
         [&box](CDC& dc) { ZigZag(dc, 30000); dc.FillSolidRect(box, RGB(0, 0, 0)); }, false},
    };
    for (const Case& c : cases) {
        BitPage device(400, 300);
        CDC dc;
        dc.Attach(device.dc.Get());
        dc.m_bPrinting = TRUE;
        std::unique_ptr<PageImage> page =
            CPageImageChoice::MakeImage(&dc, c.draw, c.draw, CPageImageChoice::kImageFromPoints);
        dc.Detach();
        ::GdiFlush();
        EXPECT_EQ(page != nullptr, c.image) << c.name;
        bool touched = false;
        for (int y = 0; y < 300 && !touched; ++y)
            for (int x = 0; x < 400 && !touched; ++x) touched = device.IsInk(x, y);
        EXPECT_FALSE(touched) << c.name << ": the choice drew on the device";
    }
}

}  // namespace
