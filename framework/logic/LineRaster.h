// An integer line walker that draws cosmetic one-pixel lines into a 32-bit
// pixel buffer with the pixels of the system's own line drawing:
//  - a line from a to b is half-open: every pixel from a's up to, but not
//    including, b's;
//  - it takes one pixel for each step along its major axis (x when |dx| is
//    greater than |dy|, else y); the other coordinate is the ideal line's,
//    rounded to the nearest pixel, and a value exactly halfway between two
//    pixels goes to the smaller coordinate, whichever way the line runs;
//  - clipping leaves out pixels outside the clip box and never moves the
//    ones inside: a clipped line is the unclipped line's pixels in the box.
// Whether these rules are the system's is checked at run time before the
// walker is trusted (framework/win's calibration).
#pragma once

#include <cstdint>

#include "framework/logic/LineBatcher.h"

class LineRaster {
public:
    // How a value exactly halfway between two pixels is rounded; only a
    // calibration test asks for the other rule.
    enum class Ties : uint8_t { toSmaller, toGreater };

    // Coordinates beyond this, in either direction, are not drawn here
    // (Segment returns false): the caller hands such a segment to the
    // system.
    static constexpr int32_t kMaxCoordinate = 1 << 24;

    // pixels: rows of `stride` values, top row first; pixel (x, y) of the
    // device is pixels[(y - area.top) * stride + (x - area.left)]. Only
    // pixels inside clip (a part of area) are written.
    LineRaster(uint32_t* pixels, int stride, const LineBox& area,
               const LineBox& clip, uint32_t value, Ties ties = Ties::toSmaller);

    // Draws the segment from a to b; false (nothing drawn) when a coordinate
    // is out of range.
    bool Segment(LinePoint a, LinePoint b) {
        if (Inside(a) && Inside(b)) {
            uint32_t ix = uint32_t(b.x - a.x + kShortReach);
            uint32_t iy = uint32_t(b.y - a.y + kShortReach);
            if (ix <= 2 * kShortReach && iy <= 2 * kShortReach)
                DrawShort(a, m_short[iy * kShortSide + ix]);
            else
                DrawInside(a, b);
            return true;
        }
        return SegmentClipped(a, b);
    }

    static bool InRange(LinePoint p) {
        return p.x >= -kMaxCoordinate && p.x <= kMaxCoordinate &&
               p.y >= -kMaxCoordinate && p.y <= kMaxCoordinate;
    }

private:
    static constexpr int32_t kShortSteps = 24;
    // Segments of at most kShortReach pixels each way, the steps of a
    // random walk, are drawn from a table of their pixels' offsets from the
    // first: always kShortReach stores, the missing ones repeating the first
    // pixel, with no loop whose length the processor must guess.
    static constexpr int32_t kShortReach = 4;
    static constexpr int32_t kShortSide = 2 * kShortReach + 1;
    struct ShortLine {
        intptr_t offsets[kShortReach];
        bool empty;
    };
    void BuildShortLines();
    void DrawShort(LinePoint a, const ShortLine& line) {
        if (line.empty) return;
        uint32_t* p = m_pixels + intptr_t(a.y - m_area.top) * m_stride + (a.x - m_area.left);
        // Read before the first store: a store of a pixel may, for all the
        // compiler knows, change the members.
        const uint32_t value = m_value;
        const intptr_t o0 = line.offsets[0], o1 = line.offsets[1], o2 = line.offsets[2],
                       o3 = line.offsets[3];
        p[o0] = value;
        p[o1] = value;
        p[o2] = value;
        p[o3] = value;
    }
    struct Walk;
    // Both ends in the clip box: every step is drawn, in 32-bit arithmetic.
    void DrawInside(LinePoint a, LinePoint b);
    bool SegmentClipped(LinePoint a, LinePoint b);
    void Draw(const Walk& walk, int64_t first, int64_t end);
    bool Inside(LinePoint p) const {
        return p.x >= m_clip.left && p.x < m_clip.right && p.y >= m_clip.top &&
               p.y < m_clip.bottom;
    }

    uint32_t* m_pixels;
    int m_stride;
    LineBox m_area;
    LineBox m_clip;
    uint32_t m_value;
    Ties m_ties;
    ShortLine m_short[kShortSide * kShortSide];
};
