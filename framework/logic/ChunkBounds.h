// Bounding boxes of a polyline's segments, a chunk of segments at a time,
// so that a drawing can leave out the chunks that can't touch its clip box
// (every pixel of a one-pixel line lies in the box of its end points).
// Chunk c holds the segments ending at points c*kChunk+1 .. (c+1)*kChunk.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/logic/LineBatcher.h"

class ChunkBounds {
public:
    static constexpr int kChunk = 256;

    // points: the number of points; pointAt(i): the i-th as a LinePoint.
    template <class PointAt>
    void Build(int points, PointAt pointAt) {
        m_boxes.clear();
        m_points = points;
        for (int first = 0; first + 1 < points; first += kChunk) {
            int last = first + kChunk < points - 1 ? first + kChunk : points - 1;
            LinePoint p = pointAt(first);
            LineBox box = {p.x, p.y, p.x, p.y};  // here: right and bottom inside
            for (int i = first + 1; i <= last; ++i) {
                p = pointAt(i);
                if (p.x < box.left) box.left = p.x;
                if (p.x > box.right) box.right = p.x;
                if (p.y < box.top) box.top = p.y;
                if (p.y > box.bottom) box.bottom = p.y;
            }
            m_boxes.push_back(box);
        }
    }

    int Points() const { return m_points; }
    int Chunks() const { return int(m_boxes.size()); }
    // The last point of chunk c.
    int LastPointOf(int c) const {
        int last = (c + 1) * kChunk;
        return last < m_points - 1 ? last : m_points - 1;
    }
    // Whether no segment of chunk c can draw a pixel in clip (left and top
    // inside, right and bottom outside).
    bool Misses(int c, const LineBox& clip) const {
        const LineBox& b = m_boxes[size_t(c)];
        return b.right < clip.left || b.left >= clip.right || b.bottom < clip.top ||
               b.top >= clip.bottom;
    }

private:
    std::vector<LineBox> m_boxes;
    int m_points = 0;
};
