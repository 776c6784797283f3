#include "import/ShapeTextChunkPlan.h"

#include <cstdint>
#include <cstring>

#include "framework/core/Sse2Target.h"

namespace {

// The byte after the first LF in text[from, to), or 0 when there is none.
size_t AfterLineEnd(const char* text, size_t from, size_t to) {
    const void* found = from < to ? std::memchr(text + from, '\n', to - from) : nullptr;
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text) + 1 : 0;
}

bool StartsHeader(const char* text, size_t i) { return text[i] == '[' && (i == 0 || text[i - 1] == '\n'); }

size_t FirstHeaderLineByBytes(const char* text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (StartsHeader(text, i)) return i;
    return to;
}

size_t CountLineEndsByBytes(const char* text, size_t from, size_t to) {
    size_t count = 0;
    for (size_t i = from; i < to; ++i) count += text[i] == '\n';
    return count;
}

// From from on, the point lines whose LF is before to - 1 (the LF at to - 1
// starts no line before to), as far as the first NUL before to.
PointLineCount CountPointLinesByBytes(const char* text, size_t from, size_t to, size_t points = 0) {
    for (size_t i = from; i < to; ++i) {
        if (text[i] == '\0') return {points, i};
        points += i + 1 < to && text[i] == '\n' && StartsPointLine(text + i + 1);
    }
    return {points, to};
}

#if KORVEX_SSE2_PATH
// Each 16 bytes from text + i on: a "[" whose byte before (loaded one byte
// back) is an LF. The first header line's byte at 0 is checked before.
KORVEX_SSE2 size_t FirstHeaderLineSse2(const char* text, size_t from, size_t to) {
    if (from == 0) {
        if (to > 0 && text[0] == '[') return 0;
        from = 1;
    }
    const __m128i bracket = _mm_set1_epi8('['), lineFeed = _mm_set1_epi8('\n');
    size_t i = from;
    for (; i < to && to - i >= 16; i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i - 1));
        int starts = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(bytes, bracket), _mm_cmpeq_epi8(before, lineFeed)));
        if (starts != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(starts)));
    }
    return i < to ? FirstHeaderLineByBytes(text, i, to) : to;
}

// 64 bytes a round into byte counters, summed before they can overflow.
KORVEX_SSE2 size_t CountLineEndsSse2(const char* text, size_t from, size_t to) {
    const __m128i lineFeed = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    size_t count = 0, i = from;
    while (to - i >= 64) {
        size_t rounds = (to - i) / 64 < 255 ? (to - i) / 64 : 255;
        __m128i a = zero, b = zero, c = zero, d = zero;
        for (size_t r = 0; r < rounds; ++r, i += 64) {
            const __m128i* p = reinterpret_cast<const __m128i*>(text + i);
            a = _mm_sub_epi8(a, _mm_cmpeq_epi8(_mm_loadu_si128(p), lineFeed));
            b = _mm_sub_epi8(b, _mm_cmpeq_epi8(_mm_loadu_si128(p + 1), lineFeed));
            c = _mm_sub_epi8(c, _mm_cmpeq_epi8(_mm_loadu_si128(p + 2), lineFeed));
            d = _mm_sub_epi8(d, _mm_cmpeq_epi8(_mm_loadu_si128(p + 3), lineFeed));
        }
        __m128i sums = _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)),
                                     _mm_add_epi64(_mm_sad_epu8(c, zero), _mm_sad_epu8(d, zero)));
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
    return count + CountLineEndsByBytes(text, i, to);
}

// The LFs among 16 bytes at p that start a point line, by the two bytes
// after each (loaded one and two bytes on); nul takes the NULs among the
// bytes after them.
KORVEX_SSE2 inline __m128i PointLineStarts(const char* p, __m128i& nul) {
    const __m128i lineFeed = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    __m128i firstNul = _mm_cmpeq_epi8(first, zero);
    nul = _mm_or_si128(nul, firstNul);
    __m128i notPoint = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(first, lineFeed), firstNul),
                                    _mm_or_si128(_mm_cmpeq_epi8(second, lineFeed), _mm_cmpeq_epi8(second, zero)));
    notPoint = _mm_or_si128(notPoint, _mm_cmpeq_epi8(first, _mm_set1_epi8('[')));
    return _mm_andnot_si128(notPoint, _mm_cmpeq_epi8(at, lineFeed));
}

// 64 LFs a round, each with the two bytes after it, into byte counters
// summed before they can overflow. A round whose bytes hold a NUL counts
// nothing: the byte loop takes it from its start and stops at the NUL. (The
// NULs looked for are those of the bytes after each LF; the one at from
// comes first.)
KORVEX_SSE2 PointLineCount CountPointLinesSse2(const char* text, size_t from, size_t to) {
    const __m128i zero = _mm_setzero_si128();
    size_t points = 0, i = from;
    bool nulFound = from < to && text[from] == '\0';
    while (!nulFound && to - i >= 65) {
        size_t rounds = (to - i - 1) / 64 < 255 ? (to - i - 1) / 64 : 255;
        __m128i a = zero, b = zero, c = zero, d = zero;
        for (size_t r = 0; r < rounds; ++r, i += 64) {
            const char* p = text + i;
            __m128i nul = zero;
            __m128i sa = PointLineStarts(p, nul), sb = PointLineStarts(p + 16, nul);
            __m128i sc = PointLineStarts(p + 32, nul), sd = PointLineStarts(p + 48, nul);
            if (_mm_movemask_epi8(nul) != 0) {
                nulFound = true;
                break;
            }
            a = _mm_sub_epi8(a, sa), b = _mm_sub_epi8(b, sb), c = _mm_sub_epi8(c, sc), d = _mm_sub_epi8(d, sd);
        }
        __m128i sums = _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)),
                                     _mm_add_epi64(_mm_sad_epu8(c, zero), _mm_sad_epu8(d, zero)));
        points += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                  static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
    return CountPointLinesByBytes(text, i, to, points);
}
#endif

}  // namespace

size_t FirstHeaderLine(const char* text, size_t from, size_t to, bool useSse2) {
#if KORVEX_SSE2_PATH
    if (useSse2) return FirstHeaderLineSse2(text, from, to);
#else
    (void)useSse2;
#endif
    return FirstHeaderLineByBytes(text, from, to);
}

size_t CountLineEnds(const char* text, size_t from, size_t to, bool useSse2) {
    if (from >= to) return 0;
#if KORVEX_SSE2_PATH
    if (useSse2) return CountLineEndsSse2(text, from, to);
#else
    (void)useSse2;
#endif
    return CountLineEndsByBytes(text, from, to);
}

PointLineCount CountPointLines(const char* text, size_t from, size_t to, bool useSse2) {
#if KORVEX_SSE2_PATH
    if (useSse2) return CountPointLinesSse2(text, from, to);
#else
    (void)useSse2;
#endif
    return CountPointLinesByBytes(text, from, to);
}

bool StartsPointLine(const char* line) {
    return line[0] != '\n' && line[0] != '\0' && line[0] != '[' && line[1] != '\n' && line[1] != '\0';
}

std::vector<size_t> PlanShapeTextChunks(const char* text, size_t length, int chunkCount) {
    // A header this far past the even split point is still worth the
    // uneven chunks: the points before it would be copied instead.
    size_t headerReach = chunkCount > 1 ? length / static_cast<size_t>(chunkCount) / 8 + 1 : 1;
    return PlanShapeTextChunks(text, length, chunkCount, headerReach);
}

std::vector<size_t> PlanShapeTextChunks(const char* text, size_t length, int chunkCount, size_t headerReach) {
    std::vector<size_t> starts{0};
    if (chunkCount <= 1) return starts;
    if (headerReach == 0) headerReach = 1;
    for (int i = 1; i < chunkCount; ++i) {
        uint64_t even = static_cast<uint64_t>(length) * static_cast<uint64_t>(i) / static_cast<uint64_t>(chunkCount);
        // The LF that ends the chunk before may not lie ahead of that
        // chunk's own start.
        size_t from = static_cast<size_t>(even) > starts.back() ? static_cast<size_t>(even) : starts.back();
        size_t reach = length - from < headerReach ? length : from + headerReach;
        // A header line whose LF is at from or after it.
        size_t start = FirstHeaderLine(text, from + 1, reach);
        if (start == reach) start = AfterLineEnd(text, from, length);
        if (start == 0) break;
        starts.push_back(start);
    }
    return starts;
}
