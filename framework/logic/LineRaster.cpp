#include "framework/logic/LineRaster.h"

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
}  // namespace

// One segment in the walker's terms: n steps along the major axis from
// `start`, the minor offset of step i being floor((2im + n - bias) / 2n).
template <typename Pixels>
struct BasicLineRaster<Pixels>::Walk {
    bool majorIsX;
    int64_t n, m;
    int sMajor, sMinor;
    int bias;
    LinePoint start;

    int64_t MajorOf(LinePoint p) const { return majorIsX ? p.x : p.y; }
    int64_t MinorOf(LinePoint p) const { return majorIsX ? p.y : p.x; }
};

template <typename Pixels>
BasicLineRaster<Pixels>::BasicLineRaster(const Pixels& pixels, int stride, const LineBox& area,
                                         const LineBox& clip, Ties ties)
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
void BasicLineRaster<Pixels>::BuildShortLines() {
    for (int32_t dy = -kShortReach; dy <= kShortReach; ++dy)
        for (int32_t dx = -kShortReach; dx <= kShortReach; ++dx) {
            ShortLine& line = m_short[(dy + kShortReach) * kShortSide + dx + kShortReach];
            int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
            bool majorIsX = adx > ady;
            int32_t n = majorIsX ? adx : ady, m = majorIsX ? ady : adx;
            int32_t sMinor = (majorIsX ? dy : dx) < 0 ? -1 : 1;
            int32_t bias = (m_ties == Ties::toGreater) == (sMinor < 0) ? 1 : 0;
            intptr_t xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -intptr_t(m_stride) : m_stride;
            intptr_t majorStep = majorIsX ? xStep : yStep, minorStep = majorIsX ? yStep : xStep;
            line.empty = n == 0;
            intptr_t offset = 0;
            int32_t r = n - bias;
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
void BasicLineRaster<Pixels>::DrawInside(LinePoint a, LinePoint b) {
    int32_t dx = b.x - a.x, dy = b.y - a.y;
    int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    bool majorIsX = adx > ady;
    int32_t n = majorIsX ? adx : ady, m = majorIsX ? ady : adx;
    if (n == 0) return;
    int32_t sMinor = (majorIsX ? dy : dx) < 0 ? -1 : 1;
    // As in Segment: the minor offset of step i is floor((2im + n - bias) / 2n).
    int32_t bias = (m_ties == Ties::toGreater) == (sMinor < 0) ? 1 : 0;
    intptr_t xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -intptr_t(m_stride) : m_stride;
    intptr_t majorStep = majorIsX ? xStep : yStep, minorStep = majorIsX ? yStep : xStep;
    const Pixels px = m_px;
    Cursor p = px.At(intptr_t(a.y - m_area.top) * m_stride + (a.x - m_area.left));
    const int32_t add = 2 * m, wrap = 2 * n;
    int32_t r = n - bias;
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
bool BasicLineRaster<Pixels>::SegmentClipped(LinePoint a, LinePoint b) {
    // Wholly beyond one edge of the clip box: nothing to draw.
    if ((a.x < m_clip.left && b.x < m_clip.left) || (a.x >= m_clip.right && b.x >= m_clip.right) ||
        (a.y < m_clip.top && b.y < m_clip.top) || (a.y >= m_clip.bottom && b.y >= m_clip.bottom))
        return true;
    if (!InRange(a) || !InRange(b)) return false;
    int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    if (dx == 0 && dy == 0) return true;
    Walk w;
    w.majorIsX = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    int64_t dMajor = w.majorIsX ? dx : dy, dMinor = w.majorIsX ? dy : dx;
    w.n = dMajor < 0 ? -dMajor : dMajor;
    w.m = dMinor < 0 ? -dMinor : dMinor;
    w.sMajor = dMajor < 0 ? -1 : 1;
    w.sMinor = dMinor < 0 ? -1 : 1;
    // Halfway to the smaller coordinate: a walk up the minor axis rounds its
    // offset down there (bias 1), a walk down rounds it up.
    bool down = w.sMinor < 0;
    w.bias = (m_ties == Ties::toGreater) == down ? 1 : 0;
    w.start = a;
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
void BasicLineRaster<Pixels>::Draw(const Walk& w, int64_t first, int64_t end) {
    int64_t q = 2 * first * w.m + w.n - w.bias;
    int64_t offset = FloorDiv(q, 2 * w.n);
    int64_t rest = q - offset * 2 * w.n;
    int64_t major = w.MajorOf(w.start) + w.sMajor * first;
    int64_t minor = w.MinorOf(w.start) + w.sMinor * offset;
    int64_t x = w.majorIsX ? major : minor, y = w.majorIsX ? minor : major;
    Cursor p = m_px.At(intptr_t((y - m_area.top) * m_stride + (x - m_area.left)));
    const intptr_t majorStep = w.majorIsX ? w.sMajor : intptr_t(w.sMajor) * m_stride;
    const intptr_t minorStep = w.majorIsX ? intptr_t(w.sMinor) * m_stride : w.sMinor;
    // Every value below fits 32 bits: n is at most 2 * kMaxCoordinate.
    int32_t r = int32_t(rest);
    const int32_t add = int32_t(2 * w.m), wrap = int32_t(2 * w.n);
    PaintSteps(m_px, p, end - first, r, add, wrap, majorStep, minorStep);
}

template class BasicLineRaster<Rgb32Pixels>;
template class BasicLineRaster<BitPixels>;
