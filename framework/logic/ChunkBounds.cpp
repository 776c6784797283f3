/*
 * Finds the box of one chunk by running over its points and keeping the least and greatest x and
 * y. The constructor settles once whether BoxOf takes the scalar or the SSE2 way, and both give
 * the same box. The points are read through the caller's pointer at each call, so they must
 * outlive this object.
 */
#include "framework/logic/ChunkBounds.h"

#include <cstring>

#include "framework/core/ProcessorFeatures.h"
#include "framework/core/Sse2Target.h"

ChunkBounds::ChunkBounds(const int32_t* firstX, int points, size_t stride, Path path)
    : m_first(reinterpret_cast<const char*>(firstX)), m_points(points < 0 ? 0 : points),
      m_stride(stride),
      m_sse2(KORVEX_SSE2_PATH &&
             (path == Path::sse2 || (path == Path::automatic && ProcessorHasSse2()))) {}

// c must lie in 0..Chunks()-1, so there is at least one point to start from. Neighbouring chunks
// share a point: of 600 points, chunk 0 spans 0 to 256, chunk 1 spans 256 to 512 and chunk 2 spans
// 512 to 599, which is 88 points.
PointBounds ChunkBounds::BoxOf(int c) const {
    int first = c * kChunk;
    const char* p = m_first + size_t(first) * m_stride;
    int count = LastPointOf(c) - first + 1;
    return m_sse2 ? BoxSse2(p, count) : BoxScalar(p, count);
}

PointBounds ChunkBounds::BoxScalar(const char* p, int count) const {
    Point q;
    std::memcpy(&q, p, sizeof q);
    PointBounds box = {q.x, q.y, q.x, q.y};
    for (int i = 1; i < count; ++i) {
        std::memcpy(&q, p + size_t(i) * m_stride, sizeof q);
        if (q.x < box.minX) box.minX = q.x;
        if (q.x > box.maxX) box.maxX = q.x;
        if (q.y < box.minY) box.minY = q.y;
        if (q.y > box.maxY) box.maxY = q.y;
    }
    return box;
}

#if KORVEX_SSE2_PATH
namespace {

KORVEX_SSE2 inline __m128i Min32(__m128i a, __m128i b) {
    // SSE2 has no signed 32-bit minimum, so the compare makes a mask of all ones where a is
    // greater; b is taken there and a elsewhere.
    __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}

KORVEX_SSE2 inline __m128i Max32(__m128i a, __m128i b) {
    __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

// x and y of one point, in the low half.
KORVEX_SSE2 inline __m128i LoadPoint(const char* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// x, y of the point at p and x, y of the point one stride on.
KORVEX_SSE2 inline __m128i LoadPair(const char* p, size_t stride) {
    return _mm_unpacklo_epi64(LoadPoint(p), LoadPoint(p + stride));
}

}  // namespace

// Lanes hold x, y, x, y: two points at a time, in two pairs of running
// minima and maxima, folded at the end.
KORVEX_SSE2 PointBounds ChunkBounds::BoxSse2(const char* p, int count) const {
    const size_t stride = m_stride;
    // The first point fills both halves of all four accumulators, so a lane that no later point
    // reaches still holds a real coordinate.
    __m128i lo0 = _mm_unpacklo_epi64(LoadPoint(p), LoadPoint(p));
    __m128i hi0 = lo0, lo1 = lo0, hi1 = lo0;
    int i = 1;
    p += stride;
    // A full chunk has 257 points: the first is already loaded and the other 256 take 64 turns,
    // with none left over.
    for (; i + 4 <= count; i += 4, p += 4 * stride) {
        __m128i a = LoadPair(p, stride), b = LoadPair(p + 2 * stride, stride);
        lo0 = Min32(lo0, a);
        hi0 = Max32(hi0, a);
        lo1 = Min32(lo1, b);
        hi1 = Max32(hi1, b);
    }
    for (; i < count; ++i, p += stride) {
        __m128i a = LoadPoint(p);
        // Doubled because the load leaves zeros in the upper half, which would otherwise enter the
        // box as a point at 0, 0.
        a = _mm_unpacklo_epi64(a, a);
        lo0 = Min32(lo0, a);
        hi0 = Max32(hi0, a);
    }
    __m128i lo = Min32(lo0, lo1), hi = Max32(hi0, hi1);
    // The shuffle swaps the halves, so the low two lanes end up with the extremes of both.
    lo = Min32(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
    hi = Max32(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
    PointBounds box;
    box.minX = _mm_cvtsi128_si32(lo);
    box.minY = _mm_cvtsi128_si32(_mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 1, 1, 1)));
    box.maxX = _mm_cvtsi128_si32(hi);
    box.maxY = _mm_cvtsi128_si32(_mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 1, 1, 1)));
    return box;
}
#else
PointBounds ChunkBounds::BoxSse2(const char* p, int count) const { return BoxScalar(p, count); }
#endif
