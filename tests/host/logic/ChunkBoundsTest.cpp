/*
 * Checks the bounding boxes kept for runs of consecutive segments of a polyline, by which a run
 * can be skipped when it lies outside a clip rectangle. One test draws the segments of each
 * skipped chunk with a reference line and demands that no pixel lands in the clip; the others
 * compare edges and whole boxes with values worked out directly. Chunks are measured in segments,
 * so a chunk has one point more than it has segments, and neighbours share a point.
 */
#include "framework/logic/ChunkBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/host/logic/LineReference.h"

namespace {

// Unsigned arithmetic wraps, so a seed gives the same points on each run. Each coordinate moves by
// -step to step: with step 30 the remainder is 0 to 60, less 30. The low eight bits are shifted
// out because they repeat quickly in a generator modulo a power of two. The start point is in the
// list from the outset, so counts of 0 and 1 both give one point.
std::vector<Point> Walk(uint32_t seed, int count, Point p, int step) {
    std::vector<Point> pts = {p};
    for (int i = 1; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p.x += int((seed >> 8) % uint32_t(2 * step + 1)) - step;
        seed = seed * 1664525u + 1013904223u;
        p.y += int((seed >> 8) % uint32_t(2 * step + 1)) - step;
        pts.push_back(p);
    }
    return pts;
}

ChunkBounds BoundsOf(const std::vector<Point>& pts,
                     ChunkBounds::Path path = ChunkBounds::Path::automatic) {
    // An empty vector has no first element whose address could be taken, hence the null pointer
    // with a count of 0.
    return ChunkBounds(pts.empty() ? nullptr : &pts[0].x, int(pts.size()), sizeof(Point),
                       path);
}

const ChunkBounds::Path kPaths[] = {ChunkBounds::Path::scalar, ChunkBounds::Path::sse2,
                                    ChunkBounds::Path::automatic};

std::string PathName(ChunkBounds::Path path) {
    return path == ChunkBounds::Path::scalar ? "scalar"
           : path == ChunkBounds::Path::sse2 ? "sse2"
                                             : "automatic";
}

}  // namespace

// A chunk said to miss the box draws no pixel in it, and the chunks cover
// every segment exactly once.
TEST(ChunkBounds, MissedChunksDrawNothingInTheBox) {
    const Rect clips[] = {{0, 0, 100, 80}, {40, 30, 41, 31}, {-500, -500, -400, -400}};
    for (int count : {0, 1, 2, 256, 257, 258, 5000}) {
        std::vector<Point> pts = Walk(uint32_t(count), count, {50, 40}, 30);
        ChunkBounds bounds = BoundsOf(pts);
        int covered = 0;
        for (int c = 0; c < bounds.Chunks(); ++c)
            covered += bounds.LastPointOf(c) - c * ChunkBounds::kChunk;
        EXPECT_EQ(covered, count > 1 ? count - 1 : 0) << count;
        for (const Rect& clip : clips) {
            int missed = 0;
            for (int c = 0; c < bounds.Chunks(); ++c) {
                if (!bounds.Misses(c, clip)) continue;
                ++missed;
                // Point i ends the segment that begins at i - 1, so the loop starts one past the
                // chunk's first point and takes only the chunk's own segments.
                for (int i = c * ChunkBounds::kChunk + 1; i <= bounds.LastPointOf(c); ++i)
                    ReferenceLine(pts[size_t(i - 1)], pts[size_t(i)], [&](int64_t x, int64_t y) {
                        ASSERT_FALSE(x >= clip.left && x < clip.right && y >= clip.top &&
                                     y < clip.bottom)
                            << "chunk " << c << " of " << count;
                    });
            }
            // Without this the test would also pass if Misses never returned true, since the
            // drawing loop would then never run.
            if (count == 5000 && clip.left == -500) {
                EXPECT_GT(missed, 0);
            }
        }
    }
}

TEST(ChunkBounds, BoxEdgesAreExact) {
    std::vector<Point> pts = {{10, 10}, {20, 30}};
    // The box includes its edges, x 10 to 20 and y 10 to 30, while a clip leaves out its right and
    // bottom. A clip with right 10 ends at column 9 and misses; with right 11 it holds column 10
    // and touches.
    ChunkBounds bounds = BoundsOf(pts);
    ASSERT_EQ(bounds.Chunks(), 1);
    EXPECT_FALSE(bounds.Misses(0, {20, 30, 21, 31})) << "the far corner touches";
    EXPECT_TRUE(bounds.Misses(0, {21, 0, 50, 50}));
    EXPECT_TRUE(bounds.Misses(0, {0, 0, 10, 50})) << "right edge outside";
    EXPECT_FALSE(bounds.Misses(0, {0, 0, 11, 50}));
    EXPECT_TRUE(bounds.Misses(0, {0, 31, 50, 60}));
}

// Points inside larger records, as a document holds them: every path gives
// each chunk the box of its points, for every count around the chunk and
// vector widths, with values at the ends of the number range.
TEST(ChunkBounds, PointsInRecordsGiveTheirBoxesOnEveryPath) {
    struct Record {
        int32_t tag, x, y, z;
    };
    for (int count : {0, 1, 2, 3, 4, 5, 6, 255, 256, 257, 258, 259, 260, 513, 3001}) {
        // Steps of up to 65536 over at most 3000 moves stay within 196,608,000, so the walk itself
        // cannot overflow an int.
        std::vector<Point> pts = Walk(uint32_t(count) * 7 + 1, count, {0, 0}, 1 << 16);
        // From 4 points on, count / 3 and count / 2 are different indices; with 3 both are 1 and
        // the second extreme would overwrite the first.
        if (count > 3) {
            pts[size_t(count / 3)] = {INT32_MIN, INT32_MAX};
            pts[size_t(count / 2)] = {INT32_MAX, INT32_MIN};
        }
        std::vector<Record> records;
        // The fields around x and y hold values that would show up in a box if a path read the
        // wrong one: INT32_MIN in z would pull a minimum down.
        for (const Point& p : pts) records.push_back({-1, p.x, p.y, INT32_MIN});
        for (ChunkBounds::Path path : kPaths) {
            SCOPED_TRACE("count " + std::to_string(count) + ", path " + PathName(path));
            ChunkBounds bounds(records.empty() ? nullptr : &records[0].x, count, sizeof(Record),
                               path);
            ASSERT_EQ(bounds.Points(), count);
            // kChunk + 1 points make kChunk segments and still fit one chunk; one more point
            // starts a second.
            ASSERT_EQ(bounds.Chunks(), count > 1 ? (count - 2) / ChunkBounds::kChunk + 1 : 0);
            for (int c = 0; c < bounds.Chunks(); ++c) {
                // Starts inside out, so the first point replaces all four limits.
                PointBounds expected = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
                // Includes the last point, although the next chunk starts there: the segment
                // leading to it belongs to this chunk, and its box must reach that far.
                for (int i = c * ChunkBounds::kChunk; i <= bounds.LastPointOf(c); ++i) {
                    expected.minX = std::min(expected.minX, pts[size_t(i)].x);
                    expected.maxX = std::max(expected.maxX, pts[size_t(i)].x);
                    expected.minY = std::min(expected.minY, pts[size_t(i)].y);
                    expected.maxY = std::max(expected.maxY, pts[size_t(i)].y);
                }
                PointBounds box = bounds.BoxOf(c);
                ASSERT_EQ(box.minX, expected.minX) << "chunk " << c;
                ASSERT_EQ(box.minY, expected.minY) << "chunk " << c;
                ASSERT_EQ(box.maxX, expected.maxX) << "chunk " << c;
                ASSERT_EQ(box.maxY, expected.maxY) << "chunk " << c;
            }
        }
    }
}
