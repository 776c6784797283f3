#include "framework/logic/LineWalker.h"

#include <algorithm>

namespace {

int64_t FloorDiv(int64_t a, int64_t d) {  // d > 0
    int64_t q = a / d;
    return (a % d != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t d) { return -FloorDiv(-a, d); }


// Paints `count` pixels from p, one a step along the major axis, stepping
// along the minor axis whenever the error term r (growing by add) reaches
// wrap: the walk of a line of long runs.
template <typename Pixels>
inline void PaintSteps(const Pixels px, typename Pixels::Cursor p, int64_t count, int32_t r,
                       int32_t add, int32_t wrap, intptr_t majorStep, intptr_t minorStep) {
    for (int64_t k = count;;) {
        px.Paint(p);
        if (--k == 0) break;
        r += add;
        if (r >= wrap) {
            r -= wrap;
            p += minorStep;
        }
        p += majorStep;
    }
}
// A segment of steps (dx, dy) in the walker's terms: n steps along the
// major axis (x when |dx| > |dy|), m along the minor one, and the sign of
// each; the minor offset of step i is floor((2im + n - bias) / 2n), so a
// value halfway goes to the smaller coordinate (bias 1 walking up the
// minor axis, 0 walking down), or with LineTies::toGreater the other way.
// Int is int32_t for segments inside the clip box, int64_t for any other.
template <typename Int>
struct SegmentSteps {
    bool majorIsX;
    Int n, m;
    int sMajor, sMinor;
    int bias;
    // The offsets of a step along each axis in rows of `stride` pixels.
    intptr_t majorStep, minorStep;

    SegmentSteps(Int dx, Int dy, LineTies ties, int stride) {
        const Int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        majorIsX = adx > ady;
        n = majorIsX ? adx : ady;
        m = majorIsX ? ady : adx;
        sMajor = (majorIsX ? dx : dy) < 0 ? -1 : 1;
        sMinor = (majorIsX ? dy : dx) < 0 ? -1 : 1;
        bias = (ties == LineTies::toGreater) == (sMinor < 0) ? 1 : 0;
        const intptr_t xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -intptr_t(stride) : stride;
        majorStep = majorIsX ? xStep : yStep;
        minorStep = majorIsX ? yStep : xStep;
    }
};

}  // namespace

// One segment in the walker's terms: n steps along the major axis from
// `start`, the minor offset of step i being floor((2im + n - bias) / 2n).
template <typename Pixels>
struct BasicLineWalker<Pixels>::Walk : SegmentSteps<int64_t> {
    Walk(Point a, Point b, LineTies ties, int stride)
        : SegmentSteps(int64_t(b.x) - a.x, int64_t(b.y) - a.y, ties, stride), start(a) {}
    Point start;

    int64_t MajorOf(Point p) const { return majorIsX ? p.x : p.y; }
    int64_t MinorOf(Point p) const { return majorIsX ? p.y : p.x; }
};

template <typename Pixels>
BasicLineWalker<Pixels>::BasicLineWalker(const Pixels& pixels, int stride, const Rect& area,
                                         const Rect& clip, Ties ties)
    : m_px(pixels), m_stride(stride), m_area(area), m_clip(clip), m_ties(ties) {
    m_clip.left = std::max(m_clip.left, area.left);
    m_clip.top = std::max(m_clip.top, area.top);
    m_clip.right = std::min(m_clip.right, area.right);
    m_clip.bottom = std::min(m_clip.bottom, area.bottom);
    BuildShortLines();
}

// Each short segment's pixels are those DrawInside walks, recorded as
// offsets from its first pixel (the same walk: the same rounding and ties).
template <typename Pixels>
void BasicLineWalker<Pixels>::BuildShortLines() {
    for (int32_t dy = -kShortReach; dy <= kShortReach; ++dy)
        for (int32_t dx = -kShortReach; dx <= kShortReach; ++dx) {
            ShortLine& line = m_short[(dy + kShortReach) * kShortSide + dx + kShortReach];
            const SegmentSteps<int32_t> s(dx, dy, m_ties, m_stride);
            const int32_t n = s.n, m = s.m;
            const intptr_t majorStep = s.majorStep, minorStep = s.minorStep;
            line.empty = n == 0;
            intptr_t offset = 0;
            int32_t r = n - s.bias;
            for (int32_t k = 0; k < kShortReach; ++k) {
                line.offsets[k] = k < n ? offset : 0;
                r += 2 * m;
                if (r >= 2 * n) {
                    r -= 2 * n;
                    offset += minorStep;
                }
                offset += majorStep;
            }
        }
}

template <typename Pixels>
void BasicLineWalker<Pixels>::DrawInside(Point a, Point b) {
    const SegmentSteps<int32_t> s(b.x - a.x, b.y - a.y, m_ties, m_stride);
    const int32_t n = s.n;
    if (n == 0) return;
    const intptr_t majorStep = s.majorStep, minorStep = s.minorStep;
    const Pixels px = m_px;
    Cursor p = px.At(intptr_t(a.y - m_area.top) * m_stride + (a.x - m_area.left));
    const int32_t add = 2 * s.m, wrap = 2 * n;
    int32_t r = n - s.bias;
    if (n > kShortSteps) {  // a long line: its minor steps follow a pattern
        PaintSteps(px, p, n, r, add, wrap, majorStep, minorStep);
        return;
    }
    // Without branches: in a drawing of short random steps the minor step
    // is as good as unpredictable.
    for (int32_t k = n;;) {
        px.Paint(p);
        if (--k == 0) break;
        r += add;
        intptr_t carry = -intptr_t(r >= wrap);
        r -= wrap & int32_t(carry);
        p += majorStep + (minorStep & carry);
    }
}

template <typename Pixels>
bool BasicLineWalker<Pixels>::SegmentClipped(Point a, Point b) {
    // Wholly beyond one edge of the clip box: nothing to draw.
    if ((a.x < m_clip.left && b.x < m_clip.left) || (a.x >= m_clip.right && b.x >= m_clip.right) ||
        (a.y < m_clip.top && b.y < m_clip.top) || (a.y >= m_clip.bottom && b.y >= m_clip.bottom))
        return true;
    if (!InRange(a) || !InRange(b)) return false;
    if (a.x == b.x && a.y == b.y) return true;
    const Walk w(a, b, m_ties, m_stride);
    if (m_clip.left >= m_clip.right || m_clip.top >= m_clip.bottom) return true;
    // The steps whose major coordinate lies in the clip box.
    int64_t lo = w.majorIsX ? m_clip.left : m_clip.top;
    int64_t hi = w.majorIsX ? m_clip.right : m_clip.bottom;
    int64_t a0 = w.MajorOf(a);
    int64_t first = 0, end = w.n;
    if (w.sMajor > 0) {
        first = std::max(first, lo - a0);
        end = std::min(end, hi - a0);
    } else {
        first = std::max(first, a0 - hi + 1);
        end = std::min(end, a0 - lo + 1);
    }
    // The steps whose minor offset puts them in the clip box.
    int64_t mlo = w.majorIsX ? m_clip.top : m_clip.left;
    int64_t mhi = w.majorIsX ? m_clip.bottom : m_clip.right;
    int64_t b0 = w.MinorOf(a);
    int64_t offLo = w.sMinor > 0 ? mlo - b0 : b0 - mhi + 1;
    int64_t offHi = w.sMinor > 0 ? mhi - b0 : b0 - mlo + 1;
    if (w.m == 0) {
        if (offLo > 0 || offHi <= 0) return true;
    } else {
        first = std::max(first, CeilDiv(2 * w.n * offLo - w.n + w.bias, 2 * w.m));
        end = std::min(end, CeilDiv(2 * w.n * offHi - w.n + w.bias, 2 * w.m));
    }
    if (first < end) Draw(w, first, end);
    return true;
}

template <typename Pixels>
void BasicLineWalker<Pixels>::Draw(const Walk& w, int64_t first, int64_t end) {
    int64_t q = 2 * first * w.m + w.n - w.bias;
    int64_t offset = FloorDiv(q, 2 * w.n);
    int64_t rest = q - offset * 2 * w.n;
    int64_t major = w.MajorOf(w.start) + w.sMajor * first;
    int64_t minor = w.MinorOf(w.start) + w.sMinor * offset;
    int64_t x = w.majorIsX ? major : minor, y = w.majorIsX ? minor : major;
    Cursor p = m_px.At(intptr_t((y - m_area.top) * m_stride + (x - m_area.left)));
    const intptr_t majorStep = w.majorStep, minorStep = w.minorStep;
    // Every value below fits 32 bits: n is at most 2 * kMaxCoordinate.
    int32_t r = int32_t(rest);
    const int32_t add = int32_t(2 * w.m), wrap = int32_t(2 * w.n);
    PaintSteps(m_px, p, end - first, r, add, wrap, majorStep, minorStep);
}

template class BasicLineWalker<Rgb32Pixels>;
template class BasicLineWalker<BitPixels>;
