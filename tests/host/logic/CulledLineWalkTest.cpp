// The culled walk against the walker segment by segment: the same pixels,
// the refused segments handed over in order, for polylines that stay in
// the picture, wander far outside it, or leave the walker's range, with
// and without moves among the points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/logic/CulledLineWalk.h"

namespace {

class Collected : public RefusedSegments {
public:
    std::vector<Point> ends;
    void Segment(Point a, Point b) override {
        ends.push_back(a);
        ends.push_back(b);
    }
};

struct Rng {
    uint32_t s;
    int Next(int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % uint32_t(n));
    }
};

// A walk inside, and every other stretch of `away` points far to the right
// (or, with range, beyond the walker's range).
std::vector<Point> Wander(int points, int away, int32_t farX) {
    Rng rng{11};
    std::vector<Point> out;
    int x = 40, y = 30;
    for (int i = 0; i < points; ++i) {
        bool far = away && (i / away) % 2 == 1;
        x = far ? farX + rng.Next(50) : 10 + rng.Next(60);
        y = 5 + rng.Next(50);
        out.push_back({x, y});
    }
    return out;
}

}  // namespace

TEST(CulledLineWalk, SamePixelsAsTheWalkerAndRefusedSegmentsInOrder) {
    struct Case {
        const char* name;
        int points, away;
        int32_t farX;
        int moveEvery;  // a move instead of a line to every such point; 0: none
    };
    const Case cases[] = {
        {"inside", 3000, 0, 0, 0},
        {"inside, with moves", 3000, 0, 0, 7},
        {"moves at chunk ends", 3000, 0, 0, 256},
        {"far outside in stretches", 5000, 700, 100000, 0},
        {"far outside, with moves", 5000, 700, 100000, 13},
        {"beyond the walker's range", 2000, 300, 1 << 26, 0},
        {"one segment", 2, 0, 0, 0},
        {"a point alone", 1, 0, 0, 0},
        {"a move alone", 2, 0, 0, 1},
    };
    const int w = 80, h = 60;
    const Rect all = {0, 0, w, h};
    const Rect clip = {5, 4, 70, 50};
    for (const Case& c : cases) {
        std::vector<Point> points = Wander(c.points, c.away, c.farX);
        std::vector<uint32_t> culled(w * h, 0), plain(w * h, 0);
        LineWalker mine(culled.data(), w, all, clip, 7), theirs(plain.data(), w, all, clip, 7);
        Collected refused, expected;
        std::vector<int> moves;
        for (int i = c.moveEvery; c.moveEvery && i < c.points; i += c.moveEvery) moves.push_back(i);
        CulledLineWalk::Walk(mine, clip,
                             {points.data(), int(points.size()) - 1, moves.data(), int(moves.size())},
                             refused);
        size_t nextMove = 0;
        for (int i = 1; i < int(points.size()); ++i) {
            if (nextMove < moves.size() && moves[nextMove] == i) {
                ++nextMove;
                continue;
            }
            if (!theirs.Segment(points[i - 1], points[i])) expected.Segment(points[i - 1], points[i]);
        }
        EXPECT_EQ(culled, plain) << c.name;
        ASSERT_EQ(refused.ends.size(), expected.ends.size()) << c.name;
        for (size_t i = 0; i < refused.ends.size(); ++i)
            EXPECT_TRUE(refused.ends[i].x == expected.ends[i].x &&
                        refused.ends[i].y == expected.ends[i].y)
                << c.name << ", end " << i;
        if (c.farX > (1 << 24)) EXPECT_GT(refused.ends.size(), 0u) << c.name;
    }
}

// Through MoveTo and LineTo: polylines longer than a block, moves on both
// sides of a block's end, the same pixels and position as segment by
// segment.
TEST(CulledLineWalk, BlocksOfCallsGiveTheWalkersPixels) {
    const int w = 80, h = 60;
    const Rect all = {0, 0, w, h};
    const Rect clip = {0, 0, 75, 58};
    for (int moveEvery : {0, 2, 5, CulledLineWalk::kBlockPoints, CulledLineWalk::kBlockPoints + 1}) {
        const int n = 3 * CulledLineWalk::kBlockPoints + 17;
        std::vector<Point> points = Wander(n, 0, 0);
        std::vector<uint32_t> walked(w * h, 0), plain(w * h, 0);
        LineWalker theirs(plain.data(), w, all, clip, 9);
        Collected refused;
        auto walk = std::make_unique<CulledLineWalk>(&refused);
        walk->Start(LineWalker(walked.data(), w, all, clip, 9), clip, points[0]);
        for (int i = 1; i < n; ++i) {
            if (moveEvery && i % moveEvery == 0) {
                walk->MoveTo(points[i]);
                continue;
            }
            walk->LineTo(points[i]);
            theirs.Segment(points[i - 1], points[i]);
        }
        walk->Finish();
        EXPECT_EQ(walked, plain) << "a move every " << moveEvery;
        EXPECT_TRUE(walk->Position().x == points[n - 1].x && walk->Position().y == points[n - 1].y);
        EXPECT_GT(std::count(plain.begin(), plain.end(), 9u), 500) << "a move every " << moveEvery;
    }
}
