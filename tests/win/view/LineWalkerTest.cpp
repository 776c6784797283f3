// The framework's own line walker against GDI on this system: its
// calibration, many random segments clipped and unclipped, and CDC drawing
// with the walker where it may and through GDI where it may not.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/logic/LineWalker.h"
#include "framework/logic/ChunkBounds.h"
#include "framework/logic/LineRoute.h"
#include "framework/logic/ParallelLineWalk.h"
#include "framework/win/CDC.h"
#include "framework/win/CLineCalibration.h"
#include "framework/win/CWalkThreads.h"
#include "framework/win/HandleOwners.h"
#include "tests/win/view/PixelCanvas.h"

namespace {

struct Rng {
    uint32_t s;
    int Next(int range) {  // -range .. range
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % uint32_t(2 * range + 1)) - range;
    }
};

struct Segment {
    Point a, b;
};

// Random walks of steps up to 4 as in a real drawing, walks of long steps,
// and long lines from far outside.
std::vector<Segment> RandomSegments(uint32_t seed, int count, int w, int h) {
    Rng rng{seed};
    std::vector<Segment> out;
    Point p = {w / 2, h / 2};
    for (int i = 0; i < count; ++i) {
        int kind = i % 100;
        Point q;
        if (kind < 80) {
            q = {p.x + rng.Next(4), p.y + rng.Next(4)};
        } else if (kind < 97) {
            q = {p.x + rng.Next(60), p.y + rng.Next(60)};
        } else {
            p = {w / 2 + rng.Next(200000), h / 2 + rng.Next(200000)};
            q = {w / 2 + rng.Next(w), h / 2 + rng.Next(h)};
        }
        if (q.x < -50 || q.x > w + 50) q.x = w / 2;
        if (q.y < -50 || q.y > h + 50) q.y = h / 2;
        out.push_back({p, q});
        p = q;
    }
    return out;
}

// Draws the segments with GDI into one canvas and with the walker into the
// other, clipped to clip (or not), a few thousand at a time so that the
// canvas never fills up; the number of pixels that differ, and of those
// GDI inked.
long CountDifferences(const std::vector<Segment>& segments, const RECT* clip,
                      long* inked) {
    const int w = 320, h = 240;
    const size_t kPerCanvas = 1500;
    long differences = 0;
    *inked = 0;
    for (size_t first = 0; first < segments.size(); first += kPerCanvas) {
        CPixelCanvas gdi(w, h), mine(w, h);
        Rect box = {0, 0, w, h};
        if (clip) {
            IntersectClipRect(gdi.Dc(), clip->left, clip->top, clip->right, clip->bottom);
            box = {clip->left, clip->top, clip->right, clip->bottom};
        }
        LineWalker walker(mine.Bits(), w, {0, 0, w, h}, box, 0);
        for (size_t i = first; i < std::min(segments.size(), first + kPerCanvas); ++i) {
            const Segment& s = segments[i];
            MoveToEx(gdi.Dc(), s.a.x, s.a.y, nullptr);
            LineTo(gdi.Dc(), s.b.x, s.b.y);
            walker.Segment(s.a, s.b);
        }
        GdiFlush();
        for (int i = 0; i < w * h; ++i) {
            differences += gdi.Bits()[i] != mine.Bits()[i];
            *inked += (gdi.Bits()[i] & 0xFFFFFF) != 0xFFFFFF;
        }
        std::string diff = mine.Difference(gdi);
        if (!diff.empty()) std::printf("  %s\n", diff.c_str());
    }
    return differences;
}

}  // namespace

TEST(LineWalker, CalibrationFindsTheWalkerExactOnThisSystem) {
    EXPECT_EQ(CLineCalibration::Calibrate(LineWalker::Ties::toSmaller), 0);
    EXPECT_TRUE(CLineCalibration::IsWalkerTrusted());
}

TEST(LineWalker, RandomSegmentsDrawGdisPixels) {
    const RECT clips[] = {{0, 0, 320, 240}, {23, 17, 291, 203}, {100, 100, 101, 240}};
    const char* names[] = {"unclipped", "clipped to a box", "clipped to a column"};
    for (int c = 0; c < 3; ++c)
        for (uint32_t seed : {1u, 2u, 3u}) {
            long inked = 0;
            long differences = CountDifferences(RandomSegments(seed, 60000, 320, 240),
                                                c ? &clips[c] : nullptr, &inked);
            std::printf("%s, seed %u: %ld of %ld pixels differ\n", names[c], seed,
                        differences, inked);
            EXPECT_EQ(differences, 0) << names[c] << ", seed " << seed;
            EXPECT_GT(inked, c == 2 ? 1000 : 100000);
        }
}

namespace {

struct Drawn {
    LineRoute route = LineRoute::direct;
    std::string difference;
};

// A pen for the drawing, made once for each canvas.
using MakePen = HPEN (*)();

// The same lines through a CDC that may use the walker, and as plain GDI
// calls, after the same set-up of both DCs (and with the same pen, when
// one is made; else the DC's default pen).
Drawn DrawBothWays(void (*setup)(HDC), MakePen pen = nullptr) {
    const int w = 160, h = 120;
    CPixelCanvas mine(w, h), plain(w, h);
    OwnedPen minePen(pen ? pen() : nullptr);
    OwnedPen plainPen(pen ? pen() : nullptr);
    SelectGuard minePenIn(mine.Dc(), minePen.Get());
    SelectGuard plainPenIn(plain.Dc(), plainPen.Get());
    setup(mine.Dc());
    setup(plain.Dc());
    std::vector<Segment> segments = RandomSegments(77, 4000, w, h);
    Drawn out;
    {
        CDC dc;
        dc.Attach(mine.Dc());
        dc.SetWalkerTarget(mine.Bits(), w, {0, 0, w, h});
        Point last = {-1, -1};
        for (const Segment& s : segments) {
            if (s.a.x != last.x || s.a.y != last.y) dc.MoveTo(s.a.x, s.a.y);
            dc.LineTo(s.b.x, s.b.y);
            last = s.b;
        }
        out.route = dc.CurrentLineRoute();
        dc.Flush();
        POINT pos;
        GetCurrentPositionEx(mine.Dc(), &pos);
        EXPECT_EQ(pos.x, last.x);
        EXPECT_EQ(pos.y, last.y);
        dc.Detach();
    }
    Point last = {-1, -1};
    for (const Segment& s : segments) {
        if (s.a.x != last.x || s.a.y != last.y) MoveToEx(plain.Dc(), s.a.x, s.a.y, nullptr);
        LineTo(plain.Dc(), s.b.x, s.b.y);
        last = s.b;
    }
    out.difference = mine.Difference(plain);
    return out;
}

}  // namespace

// The route each set-up takes, and GDI's pixels whichever it is.
TEST(LineWalker, CdcUsesTheWalkerOnlyWhereItGivesGdisPixels) {
    struct Case {
        const char* name;
        void (*setup)(HDC);
        LineRoute route;
        MakePen pen = nullptr;
    };
    const Case cases[] = {
        {"default pen", [](HDC) {}, LineRoute::walked},
        {"window origin moved", [](HDC dc) { SetWindowOrgEx(dc, -15, 25, nullptr); }, LineRoute::walked},
        {"coloured one-pixel pen", [](HDC) {}, LineRoute::walked,
         [] { return CreatePen(PS_SOLID, 1, RGB(10, 130, 250)); }},
        {"clip rectangle", [](HDC dc) { IntersectClipRect(dc, 20, 30, 140, 100); }, LineRoute::walked},
        {"clip of two rectangles",
         [](HDC dc) {
             OwnedRegion a(CreateRectRgn(10, 10, 60, 60));
             OwnedRegion b(CreateRectRgn(80, 40, 150, 110));
             CombineRgn(a.Get(), a.Get(), b.Get(), RGN_OR);
             SelectClipRgn(dc, a.Get());  // the DC keeps a copy
         },
         LineRoute::batched},
        {"inverting raster operation", [](HDC dc) { SetROP2(dc, R2_NOT); }, LineRoute::direct},
        {"merging raster operation", [](HDC dc) { SetROP2(dc, R2_MERGEPEN); }, LineRoute::batched},
        {"wide pen", [](HDC) {}, LineRoute::direct, [] { return CreatePen(PS_SOLID, 3, 0); }},
        {"dotted pen", [](HDC) {}, LineRoute::direct, [] { return CreatePen(PS_DOT, 0, 0); }},
        {"scaled mapping",
         [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 2480, 3508, nullptr);
             SetViewportExtEx(dc, 113, 160, nullptr);
         },
         LineRoute::batched},
        {"world transform",
         [](HDC dc) {
             SetGraphicsMode(dc, GM_ADVANCED);
             XFORM x = {1, 0.2f, 0, 1, 3, 0};
             SetWorldTransform(dc, &x);
         },
         LineRoute::batched},
    };
    ASSERT_TRUE(CLineCalibration::IsWalkerTrusted());
    for (const Case& c : cases) {
        Drawn d = DrawBothWays(c.setup, c.pen);
        EXPECT_EQ(int(d.route), int(c.route)) << c.name;
        EXPECT_EQ(d.difference, "") << c.name;
    }
}

// A walker that rounds ties the other way fails the calibration, and from
// then on every line goes through GDI, with GDI's pixels.
TEST(LineWalker, FailedCalibrationLeavesAllLinesToGdi) {
    EXPECT_GT(CLineCalibration::Calibrate(LineWalker::Ties::toGreater), 0);
    EXPECT_FALSE(CLineCalibration::IsWalkerTrusted());
    Drawn d = DrawBothWays([](HDC) {});
    EXPECT_EQ(int(d.route), int(LineRoute::batched));
    EXPECT_EQ(d.difference, "");
    CLineCalibration::Calibrate(LineWalker::Ties::toSmaller);
    EXPECT_TRUE(CLineCalibration::IsWalkerTrusted());
}

// A drawing long enough for the walk's helper threads (over a million
// points of a walk, moves now and then, and segments to beyond the
// walker's range, which GDI draws): GDI's pixels through the CDC, for a
// whole canvas, a clip rectangle and a coloured pen. The walk stays in a
// corner until the helpers have started and then crosses the canvas, so
// that many pixels are drawn by one block only.
TEST(LineWalker, DrawingOnHelperThreadsGivesGdisPixels) {
    struct Case {
        const char* name;
        void (*setup)(HDC);
        COLORREF colour;
    };
    const Case cases[] = {
        {"whole canvas", [](HDC) {}, RGB(0, 0, 0)},
        {"clip rectangle", [](HDC dc) { IntersectClipRect(dc, 17, 9, 263, 181); }, RGB(0, 0, 0)},
        {"coloured pen", [](HDC) {}, RGB(200, 40, 90)},
    };
    constexpr int w = 280, h = 190, n = 1300000, kInCorner = 1100000;
    static_assert(kInCorner > ParallelLineWalk::kOneThreadChunks * ChunkBounds::kChunk,
                  "the helpers start while the walk is still in its corner");
    if (CWalkThreads::HelperCount() == 0) GTEST_SKIP() << "one processor: the walk has no helpers";
    ASSERT_TRUE(CLineCalibration::IsWalkerTrusted());
    for (const Case& c : cases) {
        CPixelCanvas mine(w, h), plain(w, h);
        OwnedPen minePen(CreatePen(PS_SOLID, 1, c.colour)), plainPen(CreatePen(PS_SOLID, 1, c.colour));
        SelectGuard minePenIn(mine.Dc(), minePen.Get());
        SelectGuard plainPenIn(plain.Dc(), plainPen.Get());
        c.setup(mine.Dc());
        c.setup(plain.Dc());
        CDC dc;
        dc.Attach(mine.Dc());
        dc.SetWalkerTarget(mine.Bits(), w, {0, 0, w, h});
        Rng rng{5};
        int x = 20, y = 20;
        for (int i = 0; i < n; ++i) {
            const int reach = i < kInCorner ? 40 : w;
            x = std::min(std::max(x + rng.Next(4), 0), reach - 1);
            y = std::min(std::max(y + rng.Next(4), 0), std::min(reach, h) - 1);
            const bool beyond = i % 100000 == 50000, moving = i % 5000 == 0;
            const int px = beyond ? (1 << 26) : x;
            if (moving) {
                dc.MoveTo(px, y);
                MoveToEx(plain.Dc(), px, y, nullptr);
            } else {
                dc.LineTo(px, y);
                LineTo(plain.Dc(), px, y);
            }
        }
        EXPECT_EQ(int(dc.CurrentLineRoute()), int(LineRoute::walked)) << c.name;
        dc.Flush();
        dc.Detach();
        EXPECT_EQ(mine.Difference(plain), "") << c.name;
        EXPECT_GT(plain.CountNonWhite(), w * h / 4) << c.name;
    }
}
