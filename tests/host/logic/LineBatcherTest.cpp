/*
 * Runs the same list of moves and lines twice, once through the batcher and once as single calls,
 * both into a device that draws with the reference rules, and compares pixels, positions and the
 * results of the moves. A second test counts the calls that reach the device, and a third checks
 * the direction test that decides which steps may be joined. The batcher holds work back, so the
 * device's state can be compared only after Flush.
 */
#include "framework/logic/LineBatcher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/logic/LineReference.h"

namespace {

using Pixels = std::set<std::pair<int64_t, int64_t>>;

// A device that draws with the reference rules and counts its calls.
struct ReferenceDevice : LineSink {
    Point pos = {0, 0};
    Pixels pixels;
    int moves = 0, polylines = 0, segments = 0;
    void MoveTo(Point to) override {
        pos = to;
        ++moves;
    }
    // The points don't include the start: the run goes on from pos, so a run that the batcher
    // begins elsewhere needs a MoveTo first.
    void PolylineTo(const Point* points, int count) override {
        ++polylines;
        for (int i = 0; i < count; ++i) Line(points[i]);
    }
    // The end pixel is left out, as ReferenceLine is half-open. A segment of no length plots
    // nothing but still counts in segments, so one passed on by the batcher would show up in the
    // counts.
    void Line(Point to) {
        ReferenceLine(pos, to, [&](int64_t x, int64_t y) { pixels.insert({x, y}); });
        pos = to;
        ++segments;
    }
};

struct Op {
    bool line;
    Point p;
};

// Culling may drop pixels outside the box, so only those inside it can be compared. Right and
// bottom are exclusive.
Pixels Within(const Pixels& all, const Rect& box) {
    Pixels in;
    for (const auto& [x, y] : all)
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) in.insert({x, y});
    return in;
}

// Returns count + 1 operations, a move to the start and then lines whose steps lie between -step
// and step on each axis, zero included. The fixed seed makes each run repeat the same walk.
std::vector<Op> Walk(uint32_t seed, int count, Point from, int step) {
    std::vector<Op> ops = {{false, from}};
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        from.x += int((seed >> 8) % uint32_t(2 * step + 1)) - step;
        seed = seed * 1664525u + 1013904223u;
        from.y += int((seed >> 8) % uint32_t(2 * step + 1)) - step;
        ops.push_back({true, from});
    }
    return ops;
}

struct Result {
    ReferenceDevice device;
    // What each MoveTo returned, which must be the position before that move, even while lines are
    // still held back.
    std::vector<Point> moveResults;
    Point position;
};

Result Batched(const std::vector<Op>& ops, const Rect& cull, bool join,
               Point start = {0, 0}) {
    Result r;
    // Begin is given no device, so the device must be put at the same start by hand; otherwise the
    // first run would be drawn from the wrong point.
    r.device.pos = start;
    LineBatcher batcher;
    EXPECT_TRUE(batcher.Begin(start, cull, join));
    for (const Op& op : ops)
        if (op.line)
            batcher.LineTo(op.p, r.device);
        else
            r.moveResults.push_back(batcher.MoveTo(op.p));
    // Read before Flush on purpose: the batcher must report the caller's position while the device
    // may still lag behind.
    r.position = batcher.Position();
    batcher.Flush(r.device);
    return r;
}

Result Plain(const std::vector<Op>& ops, Point start = {0, 0}) {
    Result r;
    r.device.pos = start;
    for (const Op& op : ops) {
        if (op.line) {
            r.device.Line(op.p);
        } else {
            r.moveResults.push_back(r.device.pos);
            r.device.MoveTo(op.p);
        }
    }
    r.position = r.device.pos;
    return r;
}

std::string Str(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

// The batched runs paint what the single calls paint inside the cull box,
// and leave the device where the calls leave it.
TEST(LineBatcher, SamePixelsAndPositionsAsTheSingleCalls) {
    std::vector<Op> far = {{false, {-100000, 50}}, {true, {-90000, 60}}, {true, {-5, 70}},
                           {true, {90, 80}},       {true, {100000, 80}}, {true, {200000, 10}},
                           {true, {100, -70000}},  {true, {80, -500}},   {true, {80, 40}},
                           {false, {-20, -20}},    {true, {170, 130}}};
    std::vector<Op> zero = {{false, {30, 30}}, {true, {30, 30}}, {true, {50, 40}},
                            {true, {50, 40}},  {true, {70, 30}}, {false, {70, 30}},
                            {true, {90, 90}}};
    std::vector<Op> rays;
    // Each ray takes steps of 1 to 5 times d, then turns back by 7 times d. For (2, 1) it reaches
    // (90, 75) and returns to (76, 68). Joining the way back to the way out would lose the pixels
    // past (76, 68), so opposite steps must stay apart.
    for (Point d : {Point{2, 1}, {1, 2}, {-1, 2}, {-2, -1}, {3, 0}, {0, -3}, {1, 1}}) {
        Point p = {60, 60};
        rays.push_back({false, p});
        for (int k = 1; k <= 5; ++k) rays.push_back({true, p = {p.x + d.x * k, p.y + d.y * k}});
        rays.push_back({true, {p.x - d.x * 7, p.y - d.y * 7}});
    }
    struct Case {
        const char* name;
        std::vector<Op> ops;
        Rect cull;
        bool join;
    };
    const Rect box = {20, 30, 140, 100};
    const Case cases[] = {
        {"walk beyond one run's capacity", Walk(7, 20000, {80, 60}, 4), box, true},
        {"runs in one direction", rays, LineBatcher::kNoCull, true},
        {"runs in one direction, not joined", rays, LineBatcher::kNoCull, false},
        {"segments of no length", zero, box, true},
        {"far outside every edge", far, box, true},
        {"walk leaving the box", Walk(3, 3000, {80, 60}, 30), box, true},
        {"nothing inside", far, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start (5, 7) differs from the default, and each list opens with a move, so the first
        // move result shows whether Begin kept the start.
        Result mine = Batched(c.ops, c.cull, c.join, {5, 7});
        Result plain = Plain(c.ops, {5, 7});
        EXPECT_EQ(Within(mine.device.pixels, c.cull), Within(plain.device.pixels, c.cull));
        EXPECT_EQ(Str(mine.position), Str(plain.position));
        EXPECT_EQ(Str(mine.device.pos), Str(plain.position)) << "the device after Flush";
        ASSERT_EQ(mine.moveResults.size(), plain.moveResults.size());
        for (size_t i = 0; i < mine.moveResults.size(); ++i)
            EXPECT_EQ(Str(mine.moveResults[i]), Str(plain.moveResults[i])) << "move " << i;
    }
}

// What the batching saves: one polyline per run of connected segments,
// collinear steps joined, invisible segments never reach the device.
TEST(LineBatcher, CallsReachingTheDevice) {
    struct Case {
        const char* name;
        std::vector<Op> ops;
        int polylines, segments, moves;
    };
    std::vector<Op> straight = {{false, {0, 0}}};
    for (int i = 1; i <= 50; ++i) straight.push_back({true, {i, 0}});
    std::vector<Op> corners = {{false, {0, 0}}, {true, {10, 0}}, {true, {10, 10}},
                               {true, {0, 10}}, {true, {0, 0}}};
    std::vector<Op> hidden = {{false, {10, 10}}, {true, {20, 10}}, {true, {-50, 5}},
                              {true, {-60, 80}}, {true, {10, 20}}};
    std::vector<Op> zeros = {{false, {3, 3}}, {true, {3, 3}}, {true, {3, 3}}};
    // The device starts at (0, 0), so a first move to that point costs no call. The long walk is
    // split into 3 polylines but needs 1 move, as each later run starts where the last one ended.
    // In the hidden case, the skipped segment from (-50, 5) to (-60, 80) forces a second move, to
    // (-60, 80).
    const Case cases[] = {
        {"50 collinear steps", straight, 1, 1, 0},
        {"four corners", corners, 1, 4, 0},
        {"a walk of 20000 steps", Walk(1, 20000, {500, 500}, 4), 3, -1, 1},
        // The segment wholly left of the box is left out: two runs.
        {"one segment beyond the left edge", hidden, 2, 3, 2},
        {"no length", zeros, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Batched(c.ops, {0, 0, 1000, 1000}, true);
        EXPECT_EQ(r.device.polylines, c.polylines);
        // A count of -1 means unchecked: how many steps of the random walk can be joined isn't
        // worked out here.
        if (c.segments >= 0) {
            EXPECT_EQ(r.device.segments, c.segments);
        }
        EXPECT_EQ(r.device.moves, c.moves);
    }
}

TEST(LineBatcher, SameDirection) {
    struct Row { Point a, b; bool same; };
    // Same direction means parallel and not opposite. For (100000, 1) and (200000, 3) the cross
    // product is 300000 - 200000, so they differ. In the last row the dot product is -3200000000,
    // which doesn't fit in 32 bits; a wrapped sum would turn positive and call opposite steps the
    // same.
    const Row rows[] = {
        {{2, 1}, {4, 2}, true},
        {{2, 1}, {-2, -1}, false},
        {{2, 1}, {2, 2}, false},
        {{0, 5}, {0, 1}, true},
        {{100000, 1}, {200000, 2}, true},
        {{100000, 1}, {200000, 3}, false},
        {{INT32_MAX, 0}, {1, 0}, true},
        {{-40000, 40000}, {40000, -40000}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LineBatcher::SameDirection(r.a, r.b), r.same) << Str(r.a) << Str(r.b);
}
