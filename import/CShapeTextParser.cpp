#include "import/CShapeTextParser.h"

#include <climits>

#include "framework/core/CMemoryException.h"
#include "framework/core/ProcessorFeatures.h"
#include "framework/core/Sse2Target.h"
#include "import/CShapeBuilder.h"
#include "import/CShapeTextParserLines.h"

// The byte-by-byte reading, which reads every line on any processor, and the
// parse with it alone.

namespace {

const uint8_t kNoLeadBytes[256] = {};

// The white space that may stand before a number inside a line (LF never
// occurs inside a line).
inline bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one number (blanks, one sign, digits) at p into value, the digits
// summed in 32 bits with wrap-around; returns the first byte after them.
inline const char* ReadNumber(const char* p, int32_t& value) {
    unsigned char c = static_cast<unsigned char>(*p);
    while (IsBlank(c)) c = static_cast<unsigned char>(*++p);
    unsigned negative = c == '-';
    p += (c == '-') | (c == '+');
    uint32_t magnitude = 0;
    for (unsigned d; (d = static_cast<unsigned char>(*p) - '0') < 10; ++p) magnitude = magnitude * 10 + d;
    value = WithSign(magnitude, negative);
    return p;
}

// The end of the line at p: its LF, or the NUL that ends the text.
inline const char* FindLineEnd(const char* p) {
    while (*p != '\n' && *p != '\0') ++p;
    return p;
}

// Reads the usual form of a point line, "x,y,z" with optional blanks and
// signs, ended by CR LF, LF or the end of the text. Returns the start of the
// next line, or nullptr when the line has any other form. Only valid when
// none of the bytes it accepts can start a double-byte character.
inline const char* ReadPlainPoint(const char* p, int32_t xyz[3]) {
    p = ReadNumber(p, xyz[0]);
    if (*p != ',') return nullptr;
    p = ReadNumber(p + 1, xyz[1]);
    if (*p != ',') return nullptr;
    p = ReadNumber(p + 1, xyz[2]);
    if (*p == '\r') ++p;
    if (*p == '\n') return p + 1;
    if (*p == '\0') return p;
    return nullptr;
}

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

void ReadPointLine(const char* line, ptrdiff_t n, const uint8_t* leadBytes, int32_t xyz[3]) {
    LineCommas commas = FindCommas(line, n, leadBytes);
    xyz[0] = xyz[1] = 0;
    if (commas.first >= 0) ReadNumber(line, xyz[0]);
    if (commas.last > commas.first) ReadNumber(line + commas.first + 1, xyz[1]);
    ReadNumber(line + commas.last + 1, xyz[2]);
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

bool AcceptsPlainPoints(const uint8_t* leadBytes) {
    static const char kPlainBytes[] = " \t\v\f\r+-,0123456789";
    for (const char* p = kPlainBytes; *p; ++p)
        if (leadBytes[static_cast<unsigned char>(*p)]) return false;
    return true;
}

// Nothing read ahead of the byte-by-byte reading.
struct NoFastPoints {
    static const char* ReadBlocks(const char* p, const char*, const char*, CShapeBuilder&) { return p; }
    static const char* Read(const char*, const char*, const char*, int32_t[3]) { return nullptr; }
};

}  // namespace

CShapeTextParser::CShapeTextParser(const uint8_t* leadByteTable)
    : CShapeTextParser(leadByteTable, ProcessorHasSse2()) {}

CShapeTextParser::CShapeTextParser(const uint8_t* leadByteTable, bool bUseSse2)
    : m_leadByteTable(leadByteTable ? leadByteTable : kNoLeadBytes),
      m_bFastPointLines(AcceptsPlainPoints(m_leadByteTable)),
      m_bUseSse2(bUseSse2 && KORVEX_SSE2_PATH) {}

size_t CShapeTextParser::Parse(const char* text, size_t length, CShapeArray& shapes, int firstShapePoints,
                               CShapeArray* reserved) const {
#if KORVEX_SSE2_PATH
    if (m_bUseSse2) return ParseSse2(text, length, shapes, firstShapePoints, reserved);
#endif
    return ParseBytes(text, length, shapes, firstShapePoints, reserved);
}

size_t CShapeTextParser::ParseBytes(const char* text, size_t length, CShapeArray& shapes, int firstShapePoints,
                                    CShapeArray* reserved) const {
    return ParseLines<NoFastPoints>(text, length, shapes, firstShapePoints, reserved);
}

// The usual form of a point line first, when the code page leaves its bytes
// single; then whatever the line is.
const char* CShapeTextParser::ReadLine(const char* p, CShapeBuilder& builder) const {
    int32_t xyz[3];
    if (*p != '[' && m_bFastPointLines) {
        if (const char* next = ReadPlainPoint(p, xyz)) {
            builder.AddPoint(xyz[0], xyz[1], xyz[2], p);
            return next;
        }
    }
    const char* lineEnd = FindLineEnd(p);
    ptrdiff_t n = lineEnd - p;
    if (*p == '[') {
        ReadHeaderLine(p, n, m_leadByteTable, builder);
    } else if (n >= 2) {
        ReadPointLine(p, n, m_leadByteTable, xyz);
        builder.AddPoint(xyz[0], xyz[1], xyz[2], p);
    }
    return lineEnd;
}
