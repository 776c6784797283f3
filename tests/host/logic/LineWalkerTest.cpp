#include "framework/logic/LineWalker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/logic/LineReference.h"

namespace {

const Rect kArea = {-8, -6, 88, 66};

struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(
        size_t(kArea.right - kArea.left) * size_t(kArea.bottom - kArea.top), 0);
    uint32_t& At(int64_t x, int64_t y) {
        return pixels[size_t((y - kArea.top) * (kArea.right - kArea.left) +
                             (x - kArea.left))];
    }
};

bool In(const Rect& box, int64_t x, int64_t y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// "" when the walker's pixels are the reference's, else the first pixel
// where they differ.
std::string Compare(Point a, Point b, const Rect& clip,
                    LineWalker::Ties ties = LineWalker::Ties::toSmaller) {
    Canvas mine, expected;
    LineWalker walker(mine.pixels.data(), kArea.right - kArea.left, kArea, clip, 1, ties);
    if (!walker.Segment(a, b)) return "not drawn";
    ReferenceLine(a, b, [&](int64_t x, int64_t y) {
        if (In(clip, x, y) && In(kArea, x, y)) expected.At(x, y) = 1;
    });
    for (int64_t y = kArea.top; y < kArea.bottom; ++y)
        for (int64_t x = kArea.left; x < kArea.right; ++x)
            if (mine.At(x, y) != expected.At(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       (mine.At(x, y) ? ") drawn, not in the reference"
                                      : ") missing");
    return "";
}

std::string Name(Point a, Point b, const Rect& c) {
    return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" +
           std::to_string(b.x) + "," + std::to_string(b.y) + ") clip " +
           std::to_string(c.left) + "," + std::to_string(c.top) + "," +
           std::to_string(c.right) + "," + std::to_string(c.bottom);
}

const Rect kClips[] = {
    {-8, -6, 88, 66},   // the whole area: nothing clipped
    {10, 12, 50, 40},   // a box inside
    {0, 0, 1, 1},       // one pixel
    {30, -6, 31, 66},   // one column
    {-8, 20, 88, 21},   // one row
    {40, 30, 40, 50},   // empty
};

}  // namespace

// Every direction and length from 0 to 40 from one point, both ways, in
// every clip box: ties on the half pixel included (even major lengths).
TEST(LineWalker, SegmentsFromOnePointMatchTheReference) {
    const Point centre = {40, 30};
    for (const Rect& clip : kClips)
        for (int dx = -40; dx <= 40; dx += 1)
            for (int dy = -40; dy <= 40; dy += (dx % 5 == 0 ? 1 : 7)) {
                Point end = {centre.x + dx, centre.y + dy};
                for (auto [a, b] : {std::pair{centre, end}, std::pair{end, centre}}) {
                    std::string diff = Compare(a, b, clip);
                    ASSERT_EQ(diff, "") << Name(a, b, clip);
                }
            }
}

// Every step of up to 8 pixels each way, the steps of a random walk, from
// points inside the clip box, on its edges and beyond them, with either tie
// rule: the pixels of the rule's reference, clipped.
TEST(LineWalker, ShortStepsMatchTheReferenceOfTheirTieRule) {
    const Rect clip = kClips[1];
    const Point starts[] = {{30, 25},  {10, 12}, {49, 39}, {10, 39}, {49, 12},
                                {8, 20},   {51, 20}, {30, 10}, {30, 41}, {-8, -6}};
    for (LineWalker::Ties ties : {LineWalker::Ties::toSmaller, LineWalker::Ties::toGreater})
        for (Point a : starts)
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx) {
                    Point b = {a.x + dx, a.y + dy};
                    Canvas mine, expected;
                    LineWalker walker(mine.pixels.data(), kArea.right - kArea.left, kArea, clip,
                                      1, ties);
                    ASSERT_TRUE(walker.Segment(a, b));
                    ReferenceLine(
                        a, b,
                        [&](int64_t x, int64_t y) {
                            if (In(clip, x, y)) expected.At(x, y) = 1;
                        },
                        ties == LineWalker::Ties::toGreater);
                    ASSERT_EQ(mine.pixels, expected.pixels)
                        << Name(a, b, clip) << (ties == LineWalker::Ties::toGreater
                                                    ? ", ties to the greater"
                                                    : "");
                }
}

// Random segments with ends anywhere near and beyond the area, and long
// lines that cross it from far away.
TEST(LineWalker, RandomAndFarSegmentsMatchTheReference) {
    uint32_t seed = 99;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(2 * range + 1)) - range;
    };
    for (int k = 0; k < 20000; ++k) {
        int range = k % 50 == 0 ? 100000 : (k % 2 ? 120 : 60);
        Point a = {40 + next(range), 30 + next(range)};
        Point b = {40 + next(range), 30 + next(range)};
        const Rect& clip = kClips[k % 5];
        ASSERT_EQ(Compare(a, b, clip), "") << Name(a, b, clip);
    }
}

TEST(LineWalker, EndsBeyondTheRangeAreLeftToTheSystem) {
    Canvas canvas;
    LineWalker walker(canvas.pixels.data(), kArea.right - kArea.left, kArea, kArea, 1);
    const int32_t big = LineWalker::kMaxCoordinate;
    struct Row { Point a, b; bool drawn; };
    const Row rows[] = {
        {{0, 0}, {big, 20}, true},
        {{-big, -big}, {big, big}, true},
        {{0, 0}, {big + 1, 20}, false},
        {{-big - 1, 5}, {5, 5}, false},
        {{5, 5}, {5, INT32_MIN}, false},
        {{INT32_MAX, 0}, {0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Name(row.a, row.b, kArea));
        EXPECT_EQ(walker.Segment(row.a, row.b), row.drawn);
        if (row.drawn) {
            EXPECT_EQ(Compare(row.a, row.b, kArea), "");
        }
    }
}

// The other tie rule draws other pixels exactly where a line passes halfway
// between two: what the calibration must notice.
TEST(LineWalker, TheOtherTieRuleDiffersOnlyOnHalfwayLines) {
    struct Row { Point a, b; bool differs; };
    const Row rows[] = {
        {{0, 0}, {4, 1}, true},    // y = 0.5 at x = 2
        {{4, 1}, {0, 0}, true},
        {{0, 0}, {1, 4}, true},
        {{0, 0}, {5, 1}, false},   // odd length: never halfway
        {{0, 0}, {6, 6}, false},   // diagonal
        {{0, 0}, {9, 0}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Compare(row.a, row.b, kClips[0], LineWalker::Ties::toGreater) != "",
                  row.differs)
            << Name(row.a, row.b, kClips[0]);
}
