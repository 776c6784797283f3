// What the two sources of CShapeTextParser share: the loop over the lines,
// which each instantiates with its own readers of point lines, and the sign
// of a number. Included by those two sources only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/CShapeBuilder.h"
#include "import/CShapeTextParser.h"

// magnitude, negated (in 32 bits) when negative is 1.
inline int32_t WithSign(uint32_t magnitude, unsigned negative) {
    return static_cast<int32_t>((magnitude ^ (0u - negative)) + negative);
}

// After runs of blocks that read no line, this many lines are read one by
// one before blocks are tried again (lines of another form stay cheap).
const int kLinesBetweenBlockTries = 8;

// FastPoints::ReadBlocks reads runs of point lines from p on and returns the
// first line it left (p when it read none); FastPoints::Read reads one point
// line of its forms and returns the start of the next line, or nullptr for a
// line of another form. Both may read back to the text's start. They are
// not asked about a line that starts with "[", nor about any line when the
// code page gives some bytes of a point line another meaning.
template <class FastPoints>
inline __attribute__((always_inline)) size_t CShapeTextParser::ParseLines(const char* text, size_t length,
                                                                         CShapeArray& shapes, int firstShapePoints,
                                                                         CShapeArray* reserved) const {
    ASSERT(text[length] == '\0');
    const char* const end = text + length + 1;
    // Local to the loop, so that the compiler keeps its state close
    // (bench/import/NOTES.md).
    CShapeBuilder builder(shapes, text, end, firstShapePoints, reserved);
    const char* p = text;
    int linesBeforeBlocks = 0;
    for (;;) {
        char c = *p;
        if (c == '\n') {
            ++p;
            continue;
        }
        if (c == '\0') break;
        if (c != '[' && m_bFastPointLines) {
            if (--linesBeforeBlocks < 0) {
                const char* after = FastPoints::ReadBlocks(p, text, end, builder);
                if (after != p) {
                    p = after;
                    continue;
                }
                linesBeforeBlocks = kLinesBetweenBlockTries;
            }
            int32_t xyz[3];
            if (const char* next = FastPoints::Read(p, text, end, xyz)) {
                builder.AddPoint(xyz[0], xyz[1], xyz[2], p);
                p = next;
                continue;
            }
        }
        p = ReadLine(p, builder);
    }
    builder.Finish();
    return static_cast<size_t>(p - text);
}
