// Bounding boxes of a polyline's segments, a chunk of segments at a time,
// so that a drawing can leave out the chunks that can't touch its clip box
// (every pixel of a one-pixel line lies in the box of its end points).
// Chunk c holds the segments ending at points c*kChunk+1 .. (c+1)*kChunk.
// Nothing is kept: a box is found from the points as they are when it is
// asked for, so it can never be older than the points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/logic/Geometry.h"

class ChunkBounds {
public:
    static constexpr int kChunk = 256;

    // How a box is found: with SSE2 where the processor has it
    // (Path::automatic), or one point at a time. Path::sse2 only where the
    // processor is known to have it (a test comparing the paths).
    enum class Path : uint8_t { automatic, scalar, sse2 };

    // Points in memory: point i's x at firstX + i * stride bytes, its y
    // right after it.
    ChunkBounds(const int32_t* firstX, int points, size_t stride, Path path = Path::automatic);

    int Points() const { return m_points; }
    int Chunks() const { return m_points > 1 ? (m_points - 2) / kChunk + 1 : 0; }
    // The last point of chunk c.
    int LastPointOf(int c) const {
        int last = (c + 1) * kChunk;
        return last < m_points - 1 ? last : m_points - 1;
    }
    // The box of chunk c's points.
    PointBounds BoxOf(int c) const;
    // Whether no segment of chunk c can draw a pixel in clip (left and top
    // inside, right and bottom outside).
    bool Misses(int c, const Rect& clip) const { return BoxOf(c).Misses(clip); }

private:
    PointBounds BoxScalar(const char* first, int count) const;
    PointBounds BoxSse2(const char* first, int count) const;

    const char* m_first;
    int m_points;
    size_t m_stride;
    bool m_sse2;
};
