#include "framework/logic/PageImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/CMemoryException.h"

namespace {
// How far beyond the page a line cut for the walker's range still reaches:
// past it no dot of the page can change.
constexpr double kCutMargin = 16;
}  // namespace

struct PageImage::Band {
    std::unique_ptr<uint8_t[]> bits;
    BitLineWalker walker;
    Band(uint8_t* b, int stride, const Rect& box) : bits(b), walker(b, stride, box, box) {}
};

PageImage::PageImage(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_stride(((std::max(width, 1) + 31) / 32) * 4),
      m_bands(size_t((m_height + kBandRows - 1) / kBandRows)) {}

PageImage::~PageImage() = default;

int PageImage::BandRows(int band) const {
    return std::min(kBandRows, m_height - BandTop(band));
}

const uint8_t* PageImage::BandBits(int band) const {
    return m_bands[size_t(band)] ? m_bands[size_t(band)]->bits.get() : nullptr;
}

PageImage::Band& PageImage::BandAt(int band) {
    std::unique_ptr<Band>& slot = m_bands[size_t(band)];
    if (slot) return *slot;
    size_t bytes = size_t(m_stride) * size_t(BandRows(band));
    auto* bits = new (std::nothrow) uint8_t[bytes];
    if (!bits) AfxThrowMemoryException();
    std::memset(bits, 0, bytes);
    Rect box = {0, BandTop(band), m_width, BandTop(band) + BandRows(band)};
    slot.reset(new Band(bits, m_stride, box));
    return *slot;
}

bool PageImage::IsInk(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    const uint8_t* bits = BandBits(y / kBandRows);
    if (!bits) return false;
    return (bits[size_t(y % kBandRows) * size_t(m_stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

// The box is found from the bits, not kept while drawing: a look at each
// byte of the band costs less than the bookkeeping of millions of lines.
bool PageImage::BandInk(int band, InkBox* box) const {
    const uint8_t* bits = BandBits(band);
    if (!bits) return false;
    int top = -1, bottom = 0, first = m_stride, end = 0;
    for (int r = 0; r < BandRows(band); ++r) {
        const uint8_t* row = bits + size_t(r) * size_t(m_stride);
        int a = 0, b = m_stride;
        while (a < b && !row[a]) ++a;
        if (a == b) continue;
        while (!row[b - 1]) --b;
        if (top < 0) top = r;
        bottom = r + 1;
        first = std::min(first, a);
        end = std::max(end, b);
    }
    if (top < 0) return false;
    *box = {BandTop(band) + top, BandTop(band) + bottom, first, end};
    return true;
}

void PageImage::PolylineTo(const Point* points, int count) {
    Point from = m_pos;
    for (int i = 0; i < count; ++i) {
        Segment(from, points[i]);
        from = points[i];
    }
    m_pos = from;
}

bool PageImage::TakesSegments(const Rect& clip) const {
    return clip.left <= 0 && clip.top <= 0 && clip.right >= m_width && clip.bottom >= m_height;
}

void PageImage::SegmentElsewhere(Point a, Point b) {
    if (a.x == b.x && a.y == b.y) return;  // no dot at all
    if (LineWalker::InRange(a) && LineWalker::InRange(b)) {
        SegmentInRange(a, b);
        return;
    }
    if (CutToPage(&a, &b)) SegmentInRange(a, b);
}

void PageImage::SegmentInRange(Point a, Point b) {
    int top = std::max(std::min(a.y, b.y), 0), bottom = std::min(std::max(a.y, b.y), m_height - 1);
    int left = std::max(std::min(a.x, b.x), 0), right = std::min(std::max(a.x, b.x), m_width - 1);
    if (top > bottom || left > right) return;
    for (int band = top / kBandRows, last = bottom / kBandRows; band <= last; ++band) {
        Band& rows = BandAt(band);
        rows.walker.Segment(a, b);
        m_recentWalker = &rows.walker;
    }
}

// Cuts the line a-b to the page and a margin around it (Liang-Barsky, in
// doubles: the ends move by far less than a dot), the cut ends rounded to
// the nearest dot. False when no part of it comes near the page.
bool PageImage::CutToPage(Point* a, Point* b) const {
    const double x0 = a->x, y0 = a->y, dx = double(b->x) - x0, dy = double(b->y) - y0;
    const double lo[2] = {-kCutMargin, -kCutMargin};
    const double hi[2] = {m_width + kCutMargin, m_height + kCutMargin};
    const double start[2] = {x0, y0}, delta[2] = {dx, dy};
    double t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const double d = delta[axis], p = start[axis];
        if (d == 0) {
            if (p < lo[axis] || p > hi[axis]) return false;
            continue;
        }
        double ta = (lo[axis] - p) / d, tb = (hi[axis] - p) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    Point from = *a, to = *b;
    if (t0 > 0) from = {int32_t(std::lround(x0 + t0 * dx)), int32_t(std::lround(y0 + t0 * dy))};
    if (t1 < 1) to = {int32_t(std::lround(x0 + t1 * dx)), int32_t(std::lround(y0 + t1 * dy))};
    *a = from;
    *b = to;
    return LineWalker::InRange(from) && LineWalker::InRange(to);
}
