// Where a shape text is cut for a parse in chunks. Every chunk but the first
// starts just after an LF, so each begins at a line start (or inside a run of
// LFs, which the parse skips), and the LF before a chunk belongs to no line:
// the parse can write its NUL over that LF to end the chunk before it. Near
// each even split point a cut just before a header line ("\n[") is taken
// where there is one, so that on a sectioned file every chunk starts with a
// shape of its own.
//
// The scans read 16 bytes at a time where the processor has SSE2: the
// C runtime's memchr is a byte loop on some systems, slower than the parse
// of the same bytes on one of its threads (bench/import/NOTES.md).
#pragma once

#include <cstddef>
#include <vector>

#include "framework/core/ProcessorFeatures.h"

// The offset of the first header line that starts in text[from, to): a "["
// at the text's start or just after an LF; to when there is none. useSse2
// false keeps to the byte-by-byte scan.
size_t FirstHeaderLine(const char* text, size_t from, size_t to, bool useSse2 = ProcessorHasSse2());

// The number of LFs in text[from, to).
size_t CountLineEnds(const char* text, size_t from, size_t to, bool useSse2 = ProcessorHasSse2());

// The line at line (a line's first byte) is one that the parse reads as a
// point: two bytes or more, no "[" first. line[1] must be readable.
bool StartsPointLine(const char* line);

// The lines that start after from and before to and that the parse reads as
// points (two bytes or more, no "[" first), up to the first NUL in
// text[from, to): a text's storage is reserved from it, and blank lines,
// one-byte lines and whatever a NUL ends take none. text[to] must be
// readable (the chunk's NUL or the start of the next line).
struct PointLineCount {
    size_t points;
    size_t end;   // the first NUL in text[from, to), or to
};
PointLineCount CountPointLines(const char* text, size_t from, size_t to, bool useSse2 = ProcessorHasSse2());

// The first byte of each chunk of text[0, length), at most chunkCount of
// them (fewer when the text has too few LFs), in ascending order; the first
// is 0. Chunk i ends at the LF just before the start of chunk i + 1 (it may
// be empty), the last one at length. A header line is taken for a cut when
// it starts less than headerReach bytes past the even split point (an
// eighth of a chunk when not given, which keeps the chunks near even).
std::vector<size_t> PlanShapeTextChunks(const char* text, size_t length, int chunkCount);
std::vector<size_t> PlanShapeTextChunks(const char* text, size_t length, int chunkCount, size_t headerReach);
