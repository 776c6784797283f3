#include "import/CShapeTextParser.h"

#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/core/CMemoryException.h"
#include "import/CShapeBuilder.h"

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KORVEX_SWAR 1
#else
#define KORVEX_SWAR 0
#endif

const uint8_t kNoLeadBytes[256] = {};

// The white space that may stand before a number inside a line (LF never
// occurs inside a line).
inline bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

#if KORVEX_SWAR
const uint64_t kEveryByte = 0x0101010101010101ull;
const uint64_t kHighBits = 0x8080808080808080ull;

inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline unsigned LowestByteIndex(uint64_t mask) {
    return static_cast<unsigned>(__builtin_ctzll(mask)) / 8;
}

// High bit set in every byte of w that is not an ASCII digit.
inline uint64_t NonDigitBytes(uint64_t w) {
    uint64_t low7 = w & ~kHighBits;
    uint64_t aboveNine = low7 + 0x46 * kEveryByte;     // reaches 0x80 from 0x3A on
    uint64_t belowZero = ~(low7 + 0x50 * kEveryByte);  // stays below 0x80 up to 0x2F
    return (aboveNine | belowZero | w) & kHighBits;
}

// High bit set in the lowest zero byte of w (bytes above it may be wrong).
inline uint64_t LowestZeroByte(uint64_t w) {
    return (w - kEveryByte) & ~w & kHighBits;
}

// The value of eight digit values (0-9, one per byte, the first digit in the
// lowest byte).
inline uint32_t EightDigitsValue(uint64_t digits) {
    const uint64_t mask = 0x000000FF000000FFull;
    const uint64_t mul1 = 100 + (1000000ull << 32);
    const uint64_t mul2 = 1 + (10000ull << 32);
    digits = digits * 10 + (digits >> 8);
    return static_cast<uint32_t>(
        (((digits & mask) * mul1) + (((digits >> 16) & mask) * mul2)) >> 32);
}

const uint32_t kPowersOf10[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
#endif

// Reads the decimal digits at p into value (mod 2^32); returns the first
// byte after them. end is one past the text's terminating NUL.
inline const char* ReadDigits(const char* p, const char* end, uint32_t& value) {
    uint32_t v = 0;
#if KORVEX_SWAR
    while (end - p >= 8) {
        uint64_t w = Load8(p);
        uint64_t nonDigits = NonDigitBytes(w);
        if (nonDigits != 0) {
            unsigned count = LowestByteIndex(nonDigits);
            if (count != 0) {
                uint64_t digits = (w & 0x0F * kEveryByte) << (64 - 8 * count);
                v = v * kPowersOf10[count] + EightDigitsValue(digits);
            }
            value = v;
            return p + count;
        }
        v = v * 100000000u + EightDigitsValue(w & 0x0F * kEveryByte);
        p += 8;
    }
#endif
    for (unsigned d; (d = static_cast<unsigned char>(*p) - '0') < 10; ++p) v = v * 10 + d;
    value = v;
    return p;
}

// Reads one number (blanks, one sign, digits) at p; returns the first byte
// after its digits.
inline const char* ReadNumber(const char* p, const char* end, int32_t& value) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsBlank(c)) {
        do c = static_cast<unsigned char>(*++p);
        while (IsBlank(c));
    }
    bool negative = c == '-';
    p += (c == '-') | (c == '+');
    uint32_t magnitude;
    p = ReadDigits(p, end, magnitude);
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return p;
}

// The end of the line at p: its LF, or the NUL that ends the text.
inline const char* FindLineEnd(const char* p, const char* end) {
#if KORVEX_SWAR
    while (end - p >= 8) {
        uint64_t w = Load8(p);
        uint64_t found = LowestZeroByte(w) | LowestZeroByte(w ^ ('\n' * kEveryByte));
        if (found != 0) return p + LowestByteIndex(found);
        p += 8;
    }
#endif
    while (*p != '\n' && *p != '\0') ++p;
    return p;
}

// Reads the usual form of a point line, "x,y,z" with optional blanks and
// signs, ended by CR LF, LF or the end of the text. Returns the start of the
// next line, or nullptr when the line has any other form. Only valid when
// none of the bytes it accepts can start a double-byte character.
inline const char* ReadPlainPoint(const char* p, const char* end, int32_t xyz[3]) {
    p = ReadNumber(p, end, xyz[0]);
    if (*p != ',') return nullptr;
    p = ReadNumber(p + 1, end, xyz[1]);
    if (*p != ',') return nullptr;
    p = ReadNumber(p + 1, end, xyz[2]);
    if (*p == '\r') ++p;
    if (*p == '\n') return p + 1;
    if (*p == '\0') return p;
    return nullptr;
}

#if KORVEX_SWAR && defined(__SSE2__)
// The common point line, read from masks of one 32-byte window: exactly two
// commas, each field an optional sign and 1 to 8 digits, an optional CR
// before the LF. Finding the next line does not wait for the numbers, so the
// processor overlaps the work of successive lines.
const ptrdiff_t kWindow = 32;

inline uint32_t Mask32(__m128i low, __m128i high) {
    return static_cast<uint32_t>(_mm_movemask_epi8(low)) |
           (static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16);
}

inline uint32_t BytesEqual(__m128i low, __m128i high, char c) {
    __m128i k = _mm_set1_epi8(c);
    return Mask32(_mm_cmpeq_epi8(low, k), _mm_cmpeq_epi8(high, k));
}

inline uint32_t DigitBytes(__m128i low, __m128i high) {
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    __m128i dl = _mm_sub_epi8(low, zero), dh = _mm_sub_epi8(high, zero);
    return Mask32(_mm_cmpeq_epi8(_mm_min_epu8(dl, nine), dl), _mm_cmpeq_epi8(_mm_min_epu8(dh, nine), dh));
}

// The digit values of the count (1 to 8) digits ending at digitsEnd, at the
// top of a 64-bit lane; the bytes before them are cleared. Reads 8 bytes
// back from digitsEnd.
const uint64_t kTopDigitMasks[9] = {
    0, 0x0F00000000000000ull, 0x0F0F000000000000ull, 0x0F0F0F0000000000ull, 0x0F0F0F0F00000000ull,
    0x0F0F0F0F0F000000ull, 0x0F0F0F0F0F0F0000ull, 0x0F0F0F0F0F0F0F00ull, 0x0F0F0F0F0F0F0F0Full,
};

inline __m128i LoadLow64(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }

inline __m128i DigitLane(const char* digitsEnd, ptrdiff_t count) {
    return _mm_and_si128(LoadLow64(digitsEnd - 8), LoadLow64(&kTopDigitMasks[count]));
}

// Each 64-bit lane of eight digit values (the first, most significant, in
// the lowest byte) becomes its number.
inline __m128i LaneValues(__m128i digits) {
    __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10)),
                                  _mm_srli_epi16(digits, 8));
    __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32((1 << 16) | 100));
    return _mm_add_epi64(_mm_mul_epu32(quads, _mm_set1_epi32(10000)), _mm_srli_epi64(quads, 32));
}

inline int32_t Signed(uint32_t magnitude, bool negative) {
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

inline bool FitsLane(ptrdiff_t digits) { return static_cast<size_t>(digits - 1) < 8; }

inline uint32_t Bit(uint32_t mask, ptrdiff_t i) { return (mask >> i) & 1; }

// Returns the start of the next line, or nullptr when the line at p is not
// of the common form or the window would pass begin or end.
inline const char* ReadMaskedPoint(const char* p, const char* begin, const char* end, int32_t xyz[3]) {
    if (end - p < kWindow || p - begin < 8) return nullptr;
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    uint32_t lineFeeds = BytesEqual(low, high, '\n');
    if (lineFeeds == 0) return nullptr;
    uint32_t lineEnd = lineFeeds & (0u - lineFeeds);
    uint32_t line = lineEnd - 1;   // the bytes before the first LF
    uint32_t commas = BytesEqual(low, high, ',') & line;
    uint32_t second = commas & (commas - 1);
    if (second == 0 || (second & (second - 1)) != 0) return nullptr;
    // A sign may open each field, a CR end the line.
    uint32_t fieldStarts = 1u | (commas << 1);
    uint32_t minus = BytesEqual(low, high, '-') & fieldStarts;
    uint32_t signs = minus | (BytesEqual(low, high, '+') & fieldStarts);
    uint32_t cr = BytesEqual(low, high, '\r') & (lineEnd >> 1);
    if (((DigitBytes(low, high) | commas | signs | cr) & line) != line) return nullptr;

    ptrdiff_t b = __builtin_ctz(commas), c = __builtin_ctz(second);
    ptrdiff_t zEnd = __builtin_ctz(lineEnd) - (cr != 0);
    ptrdiff_t xDigits = b - Bit(signs, 0);
    ptrdiff_t yDigits = c - b - 1 - Bit(signs, b + 1);
    ptrdiff_t zDigits = zEnd - c - 1 - Bit(signs, c + 1);
    if (!FitsLane(xDigits) || !FitsLane(yDigits) || !FitsLane(zDigits)) return nullptr;
    __m128i xy = LaneValues(_mm_unpacklo_epi64(DigitLane(p + b, xDigits), DigitLane(p + c, yDigits)));
    __m128i zz = LaneValues(DigitLane(p + zEnd, zDigits));
    xyz[0] = Signed(static_cast<uint32_t>(_mm_cvtsi128_si32(xy)), Bit(minus, 0));
    xyz[1] = Signed(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(xy, xy))), Bit(minus, b + 1));
    xyz[2] = Signed(static_cast<uint32_t>(_mm_cvtsi128_si32(zz)), Bit(minus, c + 1));
    return p + (zEnd + (cr != 0)) + 1;
}
#define KORVEX_MASKED_POINTS 1
#else
#define KORVEX_MASKED_POINTS 0
#endif

struct LineCommas {
    ptrdiff_t first = -1;
    ptrdiff_t last = -1;
};

// The first and last comma of line[0, n), walking characters: the second
// byte of a double-byte character is never a comma.
LineCommas FindCommas(const char* line, ptrdiff_t n, const uint8_t* leadBytes) {
    LineCommas commas;
    for (ptrdiff_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (leadBytes[c] && i + 1 < n) {
            ++i;
        } else if (c == ',') {
            if (commas.first < 0) commas.first = i;
            commas.last = i;
        }
    }
    return commas;
}

// True when the last of text[0, n) is a whole character of its own, not the
// second byte of a double-byte one.
bool EndsWithSingleByte(const char* text, ptrdiff_t n, const uint8_t* leadBytes) {
    ptrdiff_t i = 0;
    while (i < n - 1) i += leadBytes[static_cast<unsigned char>(text[i])] ? 2 : 1;
    return i == n - 1;
}

void ReadPointLine(const char* line, ptrdiff_t n, const char* end, const uint8_t* leadBytes,
                   int32_t xyz[3]) {
    LineCommas commas = FindCommas(line, n, leadBytes);
    xyz[0] = xyz[1] = 0;
    if (commas.first >= 0) ReadNumber(line, end, xyz[0]);
    if (commas.last > commas.first) ReadNumber(line + commas.first + 1, end, xyz[1]);
    ReadNumber(line + commas.last + 1, end, xyz[2]);
}

void ReadHeaderLine(const char* line, ptrdiff_t n, const uint8_t* leadBytes, CShapeBuilder& builder) {
    const char* name = line + 1;
    ptrdiff_t length = n - 1;
    if (length > 0 && name[length - 1] == '\r' && EndsWithSingleByte(name, length, leadBytes))
        --length;
    if (length > 0 && name[length - 1] == ']' && EndsWithSingleByte(name, length, leadBytes))
        --length;
    if (length > INT_MAX) AfxThrowMemoryException();
    builder.StartShape(name, static_cast<int>(length));
}

// Handles the line at p in full generality; returns its end.
const char* ReadAnyLine(const char* p, const char* end, const uint8_t* leadBytes,
                        CShapeBuilder& builder) {
    const char* lineEnd = FindLineEnd(p, end);
    ptrdiff_t n = lineEnd - p;
    if (*p == '[') {
        ReadHeaderLine(p, n, leadBytes, builder);
    } else if (n >= 2) {
        int32_t xyz[3];
        ReadPointLine(p, n, end, leadBytes, xyz);
        builder.AddPoint(xyz[0], xyz[1], xyz[2], p);
    }
    return lineEnd;
}

bool AcceptsPlainPoints(const uint8_t* leadBytes) {
    static const char kPlainBytes[] = " \t\v\f\r+-,0123456789";
    for (const char* p = kPlainBytes; *p; ++p)
        if (leadBytes[static_cast<unsigned char>(*p)]) return false;
    return true;
}

}  // namespace

CShapeTextParser::CShapeTextParser(const uint8_t* leadByteTable)
    : m_leadByteTable(leadByteTable ? leadByteTable : kNoLeadBytes),
      m_bFastPointLines(AcceptsPlainPoints(m_leadByteTable)) {}

void CShapeTextParser::Parse(const char* text, size_t length, CShapeArray& shapes) const {
    ASSERT(text[length] == '\0');
    const char* const end = text + length + 1;
    CShapeBuilder builder(shapes, text, end);
    const char* p = text;
    for (;;) {
        char c = *p;
        if (c == '\n') {
            ++p;
            continue;
        }
        if (c == '\0') break;
        if (c != '[' && m_bFastPointLines) {
            int32_t xyz[3];
#if KORVEX_MASKED_POINTS
            if (const char* next = ReadMaskedPoint(p, text, end, xyz)) {
                builder.AddPoint(xyz[0], xyz[1], xyz[2], p);
                p = next;
                continue;
            }
#endif
            if (const char* next = ReadPlainPoint(p, end, xyz)) {
                builder.AddPoint(xyz[0], xyz[1], xyz[2], p);
                p = next;
                continue;
            }
        }
        p = ReadAnyLine(p, end, m_leadByteTable, builder);
    }
    builder.Finish();
}
