// An integer line walker that draws cosmetic one-pixel lines into a pixel
// buffer with the pixels of the system's own line drawing:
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
// LineWalker draws into 32-bit pixels (a view's picture), BitLineWalker
// into one bit a pixel (a printer's page image): the same walk.
#pragma once

#include <cstdint>

#include "framework/logic/LineBatcher.h"

// How a value exactly halfway between two pixels is rounded; only a
// calibration test asks for the other rule.
enum class LineTies : uint8_t { toSmaller, toGreater };

// 32-bit pixels: a cursor is a pixel's address, offsets count pixels.
struct Rgb32Pixels {
    using Cursor = uint32_t*;
    uint32_t* base;
    uint32_t value;
    Cursor At(intptr_t offset) const { return base + offset; }
    void Paint(Cursor c) const { *c = value; }
};

// One bit a pixel, a byte's first pixel in its top bit, set bits ink: a
// cursor is a pixel's bit number from the top bit of base[0].
struct BitPixels {
    using Cursor = intptr_t;
    uint8_t* base;
    Cursor At(intptr_t offset) const { return offset; }
    void Paint(Cursor c) const { base[c >> 3] |= uint8_t(0x80u >> (c & 7)); }
};

template <typename Pixels>
class BasicLineWalker {
public:
    using Ties = LineTies;
    using Cursor = typename Pixels::Cursor;

    // Coordinates beyond this, in either direction, are not drawn here
    // (Segment returns false): the caller hands such a segment to the
    // system.
    static constexpr int32_t kMaxCoordinate = 1 << 24;

    // pixels: rows of `stride` pixels, top row first; pixel (x, y) of the
    // device is the one at offset (y - area.top) * stride + (x - area.left).
    // Only pixels inside clip (a part of area) are written.
    BasicLineWalker(const Pixels& pixels, int stride, const Rect& area,
                    const Rect& clip, Ties ties = Ties::toSmaller);

    // Draws the segment from a to b; false (nothing drawn) when a coordinate
    // is out of range.
    bool Segment(Point a, Point b) {
        if (Inside(a) && Inside(b)) {
            DrawWhole(a, b);
            return true;
        }
        return SegmentClipped(a, b);
    }

    // Draws the segment when both its ends are in the clip box; false
    // (nothing drawn) otherwise.
    bool SegmentInside(Point a, Point b) {
        if (!Inside(a) || !Inside(b)) return false;
        DrawWhole(a, b);
        return true;
    }

    static bool InRange(Point p) {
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
    void DrawWhole(Point a, Point b) {
        uint32_t ix = uint32_t(b.x - a.x + kShortReach);
        uint32_t iy = uint32_t(b.y - a.y + kShortReach);
        if (ix <= 2 * kShortReach && iy <= 2 * kShortReach)
            DrawShort(a, m_short[iy * kShortSide + ix]);
        else
            DrawInside(a, b);
    }
    void DrawShort(Point a, const ShortLine& line) {
        if (line.empty) return;
        // Read before the first store: a store of a pixel may, for all the
        // compiler knows, change the members.
        const Pixels px = m_px;
        Cursor p = px.At(intptr_t(a.y - m_area.top) * m_stride + (a.x - m_area.left));
        const intptr_t o0 = line.offsets[0], o1 = line.offsets[1], o2 = line.offsets[2],
                       o3 = line.offsets[3];
        px.Paint(p + o0);
        px.Paint(p + o1);
        px.Paint(p + o2);
        px.Paint(p + o3);
    }
    struct Walk;
    // Both ends in the clip box: every step is drawn, in 32-bit arithmetic.
    void DrawInside(Point a, Point b);
    bool SegmentClipped(Point a, Point b);
    void Draw(const Walk& walk, int64_t first, int64_t end);
    bool Inside(Point p) const {
        return p.x >= m_clip.left && p.x < m_clip.right && p.y >= m_clip.top &&
               p.y < m_clip.bottom;
    }

    Pixels m_px;
    int m_stride;
    Rect m_area;
    Rect m_clip;
    Ties m_ties;
    ShortLine m_short[kShortSide * kShortSide];
};

extern template class BasicLineWalker<Rgb32Pixels>;
extern template class BasicLineWalker<BitPixels>;

class LineWalker : public BasicLineWalker<Rgb32Pixels> {
public:
    // pixels[(y - area.top) * stride + (x - area.left)] is pixel (x, y);
    // the drawn ones are set to value.
    LineWalker(uint32_t* pixels, int stride, const Rect& area, const Rect& clip,
               uint32_t value, Ties ties = Ties::toSmaller)
        : BasicLineWalker({pixels, value}, stride, area, clip, ties) {}
};

class BitLineWalker : public BasicLineWalker<BitPixels> {
public:
    // Rows of strideBytes bytes; pixel (x, y) is the bit numbered
    // (y - area.top) * 8 * strideBytes + (x - area.left), set when drawn.
    BitLineWalker(uint8_t* bits, int strideBytes, const Rect& area, const Rect& clip)
        : BasicLineWalker({bits}, 8 * strideBytes, area, clip) {}
};
