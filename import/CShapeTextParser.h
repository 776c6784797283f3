// Turns sectioned shape text into shapes of points.
//
// The text is 8-bit bytes, split at LF only; runs of LF count as one line
// end, and a NUL ends the text. A line that starts with "[" opens a new
// shape named by the rest of the line, less one trailing CR and then one
// trailing "]". Every other line of two or more bytes is one point whose
// x, y and z are read at the first and the last comma of the line (x before
// the first, y after the first, z after the last; missing numbers are 0).
// Lines of one byte are skipped. Points ahead of the first header belong to
// the first shape; the result always holds at least one shape, and every
// shape is visible.
//
// Numbers: leading blanks, TABs, VTs, FFs and CRs are skipped, one optional
// sign follows, then decimal digits up to the first other byte. They are
// summed in 32 bits with wrap-around, the sign applied last.
//
// On a double-byte code page the comma search walks characters, so the
// second byte of a double-byte character is never taken for a comma.
//
// Where the processor has SSE2, runs of the usual point lines are read a
// block of 64 bytes (32 in a 32-bit build) at a time, and point lines with
// blanks amid their fields from a window of 32 bytes each
// (CShapeTextParserSse2.cpp); every other line is read byte by byte
// (CShapeTextParser.cpp). The result is the same either way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/CShapeArray.h"

class CShapeBuilder;

class CShapeTextParser {
public:
    // leadByteTable: 256 entries, nonzero for the bytes that start a
    // double-byte character; nullptr (or all zero) for a single-byte code
    // page. The table must outlive the parser.
    explicit CShapeTextParser(const uint8_t* leadByteTable);
    // bUseSse2 false keeps to the byte-by-byte reading, also where the
    // processor has SSE2 (the one-argument form asks the processor).
    CShapeTextParser(const uint8_t* leadByteTable, bool bUseSse2);

    // Parses text[0, length) into shapes, replacing what shapes held.
    // text[length] must be NUL: the parser relies on it to end the text.
    // Raises CMemoryException when memory runs out; shapes then holds what
    // was parsed so far. firstShapePoints, when known, is about how many
    // points the first shape will hold: its storage is sized to it at once.
    // Returns the offset of the NUL that ended the reading: length, or that
    // of an earlier NUL in the text. reserved, when given, holds empty
    // shapes whose storage the shapes take in order (see CShapeBuilder).
    size_t Parse(const char* text, size_t length, CShapeArray& shapes, int firstShapePoints = 0,
                 CShapeArray* reserved = nullptr) const;

private:
    // Parse with the one loop over the lines (CShapeTextParserLines.h):
    // FastPoints reads the point lines it can, every other line is read
    // byte by byte.
    template <class FastPoints>
    size_t ParseLines(const char* text, size_t length, CShapeArray& shapes, int firstShapePoints,
                      CShapeArray* reserved) const;
    size_t ParseBytes(const char* text, size_t length, CShapeArray& shapes, int firstShapePoints,
                      CShapeArray* reserved) const;
    // Only where KORVEX_SSE2_PATH is 1 (CShapeTextParserSse2.cpp).
    size_t ParseSse2(const char* text, size_t length, CShapeArray& shapes, int firstShapePoints,
                     CShapeArray* reserved) const;

    // Reads the line at p byte by byte; returns the start of the next line
    // or the LF or NUL that ends this one.
    const char* ReadLine(const char* p, CShapeBuilder& builder) const;

    const uint8_t* m_leadByteTable;
    bool m_bFastPointLines;   // digits, signs, blanks, commas and CR are single bytes
    bool m_bUseSse2;
};
