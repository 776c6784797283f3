#include "framework/logic/ChunkBounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/host/logic/LineReference.h"

namespace {

std::vector<LinePoint> Walk(uint32_t seed, int count, LinePoint p, int step) {
    std::vector<LinePoint> pts = {p};
    for (int i = 1; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p.x += int((seed >> 8) % uint32_t(2 * step + 1)) - step;
        seed = seed * 1664525u + 1013904223u;
        p.y += int((seed >> 8) % uint32_t(2 * step + 1)) - step;
        pts.push_back(p);
    }
    return pts;
}

}  // namespace

// A chunk said to miss the box draws no pixel in it, and the chunks cover
// every segment exactly once.
TEST(ChunkBounds, MissedChunksDrawNothingInTheBox) {
    const LineBox clips[] = {{0, 0, 100, 80}, {40, 30, 41, 31}, {-500, -500, -400, -400}};
    for (int count : {0, 1, 2, 256, 257, 258, 5000}) {
        std::vector<LinePoint> pts = Walk(uint32_t(count), count, {50, 40}, 30);
        ChunkBounds bounds;
        bounds.Build(count, [&](int i) { return pts[size_t(i)]; });
        int covered = 0;
        for (int c = 0; c < bounds.Chunks(); ++c)
            covered += bounds.LastPointOf(c) - c * ChunkBounds::kChunk;
        EXPECT_EQ(covered, count > 1 ? count - 1 : 0) << count;
        for (const LineBox& clip : clips) {
            int missed = 0;
            for (int c = 0; c < bounds.Chunks(); ++c) {
                if (!bounds.Misses(c, clip)) continue;
                ++missed;
                for (int i = c * ChunkBounds::kChunk + 1; i <= bounds.LastPointOf(c); ++i)
                    ReferenceLine(pts[size_t(i - 1)], pts[size_t(i)], [&](int64_t x, int64_t y) {
                        ASSERT_FALSE(x >= clip.left && x < clip.right && y >= clip.top &&
                                     y < clip.bottom)
                            << "chunk " << c << " of " << count;
                    });
            }
            if (count == 5000 && clip.left == -500) {
                EXPECT_GT(missed, 0);
            }
        }
    }
}

TEST(ChunkBounds, BoxEdgesAreExact) {
    std::vector<LinePoint> pts = {{10, 10}, {20, 30}};
    ChunkBounds bounds;
    bounds.Build(2, [&](int i) { return pts[size_t(i)]; });
    ASSERT_EQ(bounds.Chunks(), 1);
    EXPECT_FALSE(bounds.Misses(0, {20, 30, 21, 31})) << "the far corner touches";
    EXPECT_TRUE(bounds.Misses(0, {21, 0, 50, 50}));
    EXPECT_TRUE(bounds.Misses(0, {0, 0, 10, 50})) << "right edge outside";
    EXPECT_FALSE(bounds.Misses(0, {0, 0, 11, 50}));
    EXPECT_TRUE(bounds.Misses(0, {0, 31, 50, 60}));
}
