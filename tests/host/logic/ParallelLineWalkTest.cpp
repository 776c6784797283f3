// The walk on helper threads against the one-thread culled walk, call for
// call: the same pixels, the same refused segments (in any order: the
// system draws them after the helpers, in the one colour), the same
// position; small drawings start no thread, and a walk whose threads don't
// start draws on the calling thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "framework/logic/ParallelLineWalk.h"

namespace {

class Collected : public RefusedSegments {
public:
    std::vector<std::tuple<int, int, int, int>> segments;
    void Segment(Point a, Point b) override { segments.emplace_back(a.x, a.y, b.x, b.y); }
    std::vector<std::tuple<int, int, int, int>> Sorted() const {
        auto s = segments;
        std::sort(s.begin(), s.end());
        return s;
    }
};

// std::threads, at most `allowed` of them in a walk.
class TestThreads : public WalkThreads {
public:
    explicit TestThreads(int allowed) : m_allowed(allowed) {}
    ~TestThreads() { JoinAll(); }
    bool Start(Run run, void* context) override {
        if (int(m_threads.size()) >= m_allowed) return false;
        m_threads.emplace_back(run, context);
        ++started;
        return true;
    }
    void JoinAll() override {
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }
    int started = 0;

private:
    int m_allowed;
    std::vector<std::thread> m_threads;
};

struct Rng {
    uint32_t s;
    int Next(int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % uint32_t(n));
    }
};

enum class Layout { walk, longLines, farStretches, beyondRange };

// n points around a w x h picture: a random walk that leaves it now and
// then, long lines across and beyond it, stretches far to the right, or
// now and then a point beyond the walker's range.
std::vector<Point> Drawing(Layout layout, int n, int w, int h) {
    Rng rng{7};
    std::vector<Point> out;
    int x = w / 2, y = h / 2;
    for (int i = 0; i < n; ++i) {
        switch (layout) {
        case Layout::walk:
            x = std::min(std::max(x + rng.Next(9) - 4, -20), w + 20);
            y = std::min(std::max(y + rng.Next(9) - 4, -20), h + 20);
            break;
        case Layout::longLines:
            x = rng.Next(w + 200) - 100;
            y = rng.Next(h + 200) - 100;
            break;
        case Layout::farStretches:
            x = (i / 1500) % 2 ? 200000 + rng.Next(100) : rng.Next(w);
            y = rng.Next(h);
            break;
        case Layout::beyondRange:
            x = i % 500 == 250 ? (1 << 26) : rng.Next(w);
            y = rng.Next(h);
            break;
        }
        out.push_back({x, y});
    }
    return out;
}

struct Case {
    const char* name;
    Layout layout;
    int blocks;     // the drawing's length in blocks
    int moveEvery;  // a move instead of a line to every such point; 0: none
    int helpers, threadsAllowed;
    Rect clip;
    int started;  // threads started in the walk
};

constexpr int kW = 300, kH = 200;
constexpr int kBlock = ParallelLineWalk::kBlockPoints;
constexpr Rect kAll = {0, 0, kW, kH};
constexpr Rect kPart = {13, 7, 251, 190};
// Blocks walked before the helpers start (their chunks all walked).
constexpr int kOneThreadBlocks = 3;
constexpr int kChunksPerBlock = kBlock / 256;

const Case kCases[] = {
    {"walk, three helpers", Layout::walk, 20, 0, 3, 8, kAll, 3},
    {"walk, one helper", Layout::walk, 12, 0, 1, 8, kAll, 1},
    {"walk, seven helpers, part clipped", Layout::walk, 30, 0, 7, 8, kPart, 7},
    {"walk with moves", Layout::walk, 20, 7, 3, 8, kAll, 3},
    {"moves at block ends", Layout::walk, 20, kBlock, 3, 8, kPart, 3},
    {"moves just past block ends", Layout::walk, 20, kBlock + 1, 4, 8, kAll, 4},
    {"long lines", Layout::longLines, 8, 0, 3, 8, kPart, 3},
    {"long lines with moves", Layout::longLines, 8, 3, 5, 8, kAll, 5},
    {"far stretches", Layout::farStretches, 16, 0, 3, 8, kPart, 3},
    {"beyond the walker's range", Layout::beyondRange, 10, 0, 3, 8, kAll, 3},
    {"clip box past the picture", Layout::walk, 10, 0, 3, 8, {-50, 100, 500, 400}, 3},
    {"a clip box row wide", Layout::longLines, 10, 0, 3, 8, {0, 90, kW, 91}, 3},
    {"empty clip box", Layout::walk, 10, 0, 3, 8, {40, 40, 40, 90}, 0},
    {"small drawing: one thread", Layout::walk, kOneThreadBlocks, 0, 3, 8, kAll, 0},
    {"wholly outside: one thread", Layout::walk, 20, 0, 3, 8, {kW, 0, kW + 50, kH}, 0},
    {"no thread starts", Layout::walk, 12, 0, 3, 0, kAll, 0},
    {"too few threads start", Layout::beyondRange, 12, 0, 3, 2, kAll, 2},
};

// Draws points by the calls the culled walk takes; moves as the case says.
template <typename Walk>
void Draw(Walk& walk, const std::vector<Point>& points, int moveEvery) {
    for (size_t i = 1; i < points.size(); ++i) {
        if (moveEvery && i % size_t(moveEvery) == 0)
            walk.MoveTo(points[i]);
        else
            walk.LineTo(points[i]);
    }
    walk.Finish();
}

}  // namespace

TEST(ParallelLineWalk, SamePixelsRefusedSegmentsAndPositionAsOneThread) {
    for (const Case& c : kCases) {
        const std::vector<Point> points = Drawing(c.layout, c.blocks * kBlock + 123, kW, kH);
        std::vector<uint32_t> parallel(kW * kH, 0), plain(kW * kH, 0);
        Collected refused, expected;
        TestThreads threads(c.threadsAllowed);
        auto walk = std::make_unique<ParallelLineWalk>(&refused, &threads, c.helpers,
                                                       kOneThreadBlocks * kChunksPerBlock);
        walk->Start({parallel.data(), kW, kAll, c.clip, 5}, points[0]);
        Draw(*walk, points, c.moveEvery);
        auto reference = std::make_unique<CulledLineWalk>(&expected);
        reference->Start(LineWalker(plain.data(), kW, kAll, c.clip, 5), c.clip, points[0]);
        Draw(*reference, points, c.moveEvery);

        EXPECT_EQ(parallel, plain) << c.name;
        EXPECT_EQ(refused.Sorted(), expected.Sorted()) << c.name;
        EXPECT_EQ(walk->Position().x, points.back().x) << c.name;
        EXPECT_EQ(walk->Position().y, points.back().y) << c.name;
        EXPECT_EQ(threads.started, c.started) << c.name;
        if (c.layout == Layout::beyondRange) {
            EXPECT_FALSE(expected.segments.empty()) << c.name;
        }
        if (c.started) {
            EXPECT_GT(std::count(plain.begin(), plain.end(), 5u), 0) << c.name;
        }
    }
}

// One walk object for walks one after the other, a walk that goes on
// after a Finish, and a clip box that changes in between: each is the
// one-thread walk's picture.
TEST(ParallelLineWalk, WalksAfterFinishAndAfterAnotherWalk) {
    const std::vector<Point> points = Drawing(Layout::walk, 12 * kBlock, kW, kH);
    const Rect clips[] = {kAll, kPart, {60, 0, 200, kH}};
    TestThreads threads(8);
    Collected refused, expected;
    auto walk = std::make_unique<ParallelLineWalk>(&refused, &threads, 3,
                                                   kOneThreadBlocks * kChunksPerBlock);
    auto reference = std::make_unique<CulledLineWalk>(&expected);
    for (const Rect& clip : clips) {
        std::vector<uint32_t> parallel(kW * kH, 0), plain(kW * kH, 0);
        walk->Start({parallel.data(), kW, kAll, clip, 3}, points[0]);
        reference->Start(LineWalker(plain.data(), kW, kAll, clip, 3), clip, points[0]);
        const size_t half = points.size() / 2;
        for (size_t i = 1; i < points.size(); ++i) {
            walk->LineTo(points[i]);
            reference->LineTo(points[i]);
            if (i == half) {  // a flush mid-drawing
                walk->Finish();
                EXPECT_EQ(walk->Position().x, points[i].x);
                EXPECT_EQ(walk->Position().y, points[i].y);
            }
        }
        walk->Finish();
        reference->Finish();
        EXPECT_EQ(parallel, plain) << "clip from x " << clip.left << " to " << clip.right;
    }
    EXPECT_EQ(threads.started, 2 * 3 * 3);
}
