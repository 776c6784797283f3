/*
 * Checks a page image that packs eight dots to a byte and keeps its rows in bands. Ordinary lines
 * go both into the page and, through a line walker, into 32-bit pixels, and the two are then
 * compared dot by dot. Lines with coordinates near the ends of the int range are measured against
 * the ideal line instead. The remaining tests cover band storage, ink boxes, lines that have no
 * dots on the page, and a point counter with a limit.
 */
#include "framework/logic/PageImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/logic/LineWalker.h"

namespace {

struct Rng {
    uint32_t s;
    // The low eight bits of the state are dropped because they repeat with short periods in a
    // generator of this kind. hi must not be below lo, or the divisor can become zero. Next(-4, 4)
    // adds a remainder of 0 to 8 to -4.
    int Next(int lo, int hi) {  // [lo, hi]
        s = s * 1664525u + 1013904223u;
        return lo + int((s >> 8) % uint32_t(hi - lo + 1));
    }
};

// The same lines walked into 32-bit pixels (the walker checked against the
// system's drawing): the page image must have exactly those dots.
std::string CompareWithPixels(int width, int height, const std::vector<Point>& path) {
    PageImage page(width, height);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    Rect area = {0, 0, width, height};
    // Colour 1 over a buffer of zeros lets any nonzero pixel count as drawn. The clip box is the
    // whole page, so both drawings end at the same edges.
    LineWalker walker(pixels.data(), width, area, area, 1);
    for (size_t i = 1; i < path.size(); ++i) {
        page.Segment(path[i - 1], path[i]);
        walker.Segment(path[i - 1], path[i]);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (page.IsInk(x, y) != (pixels[size_t(y) * size_t(width) + size_t(x)] != 0))
                return "dot (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                       (page.IsInk(x, y) ? "inked, not drawn" : "drawn, not inked");
    // The ink boxes hold every dot of ink.
    for (int band = 0; band < page.BandCount(); ++band) {
        PageImage::InkBox box{};
        // A band that reports no ink must hold none. Otherwise the box is half-open, with rows
        // counted from the top of the page and columns in bytes: dot 17 is in byte 2. A box larger
        // than its ink still passes here.
        bool inked = page.BandInk(band, &box);
        for (int y = page.BandTop(band); y < page.BandTop(band) + page.BandRows(band); ++y)
            for (int x = 0; x < width; ++x)
                if (page.IsInk(x, y) &&
                    (!inked || y < box.top || y >= box.bottom || x / 8 < box.firstByte || x / 8 >= box.endByte))
                    return "dot (" + std::to_string(x) + ", " + std::to_string(y) + ") outside its band's box";
    }
    return "";
}

TEST(PageImage, LinesHaveTheWalkersDotsAcrossBandsAndEdges) {
    struct Case {
        const char* name;
        int width, height, reach, count;
    } cases[] = {
        {"random walk, short steps", 301, 700, 4, 4000},
        {"long lines across bands", 97, 1030, 1200, 300},
        {"a page one dot wide", 1, 600, 30, 200},
        {"lines leaving the page", 64, 300, 400, 400},
    };
    for (const Case& c : cases) {
        // The seed depends only on the page size, so a failing case draws the same path on each
        // run.
        Rng rng{uint32_t(c.width * 7 + c.height)};
        std::vector<Point> path = {{c.width / 2, c.height / 2}};
        for (int i = 0; i < c.count; ++i) {
            Point p = path.back();
            path.push_back({p.x + rng.Next(-c.reach, c.reach), p.y + rng.Next(-c.reach, c.reach)});
            // The far point itself is replaced, so the next line runs from the point before it
            // back to the origin and the walk cannot drift away from the page for good.
            if (std::abs(path.back().x) > 3000 || std::abs(path.back().y) > 3000) path.back() = {0, 0};
        }
        EXPECT_EQ(CompareWithPixels(c.width, c.height, path), "") << c.name;
    }
}

TEST(PageImage, BlankBandsTakeNoMemory) {
    PageImage page(500, 3 * PageImage::kBandRows);
    page.Segment({10, 10}, {400, 20});                      // band 0
    page.Segment({-900, 700}, {-10, 700});                  // left of the page
    EXPECT_NE(page.BandBits(0), nullptr);
    EXPECT_EQ(page.BandBits(1), nullptr);
    EXPECT_EQ(page.BandBits(2), nullptr);
    PageImage::InkBox box{};
    ASSERT_TRUE(page.BandInk(0, &box));
    // At x 399 the line is at 10 + 389 * 10 / 390 = 19.97, which rounds to row 20, so the
    // half-open bottom is 21. Dot 10 is in byte 10 / 8 = 1 and dot 399 in byte 49.
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 21);
    EXPECT_EQ(box.firstByte, 1);
    EXPECT_EQ(box.endByte, 50);  // the last dot is 399: the line is half-open
    EXPECT_EQ(page.StrideBytes() % 4, 0);
}

// Beyond the walker's range a line is cut first: every dot of ink lies
// within a dot of the ideal line, and the line is inked across the page.
TEST(PageImage, HugeCoordinatesInkTheIdealLineWithinADot) {
    struct Case {
        Point a, b;
    } cases[] = {
        {{-2000000000, 100}, {2000000000, 140}},
        {{150, INT32_MIN}, {170, INT32_MAX}},
        {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}},
        {{-300000000, 250}, {250, 250}},
    };
    const int w = 300, h = 300;
    for (const Case& c : cases) {
        PageImage page(w, h);
        page.Segment(c.a, c.b);
        // The differences are taken in double because they don't fit an int: the first case spans
        // 4000000000 dots.
        double ax = c.a.x, ay = c.a.y, dx = double(c.b.x) - ax, dy = double(c.b.y) - ay;
        double len = std::hypot(dx, dy);
        int inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (page.IsInk(x, y)) {
                    ++inked;
                    // The cross product divided by the line's length is the distance of the dot at
                    // right angles to the line.
                    double dist = std::fabs((x - ax) * dy - (y - ay) * dx) / len;
                    EXPECT_LE(dist, 1.0) << "(" << x << ", " << y << ") from " << c.a.x << "," << c.a.y;
                }
        // Without a lower bound an empty page would pass. The shortest visible line here has 250
        // dots, from x 0 to 249 in the last case.
        EXPECT_GE(inked, 150) << c.a.x << "," << c.a.y;
    }
}

TEST(PageImage, DegenerateLinesInkNothing) {
    PageImage page(50, 50);
    page.Segment({20, 20}, {20, 20});
    page.Segment({INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX});
    page.Segment({-5, -5}, {-1, -100});
    for (int band = 0; band < page.BandCount(); ++band) {
        PageImage::InkBox box{};
        EXPECT_FALSE(page.BandInk(band, &box));
    }
}

TEST(InkCount, IsSatisfiedOnceTheLimitIsReached) {
    InkCount count(10);
    Point pts[4] = {};
    count.PolylineTo(pts, 4);
    count.PolylineTo(pts, 4);
    EXPECT_EQ(count.Points(), 8);
    EXPECT_FALSE(count.Satisfied());
    EXPECT_FALSE(count.Reached());
    // The count goes on past the limit instead of stopping at it: 4 + 4 + 4 gives 12 against a
    // limit of 10.
    count.PolylineTo(pts, 4);
    EXPECT_TRUE(count.Satisfied());
    EXPECT_TRUE(count.Reached());
    EXPECT_EQ(count.Points(), 12);
    EXPECT_TRUE(count.TakeInk(0));
    EXPECT_FALSE(count.TakeInk(0xFF0000));
}

}  // namespace
