// Parses a large shape text in chunks on several threads, with exactly the
// result of one CShapeTextParser over the whole text: the same shapes,
// names, points, order and flags.
//
// The text is cut into pieces just after LFs (see PlanShapeTextChunks), a
// few for each chunk, and the LF before each cut is overwritten with the NUL
// that ends the piece before it, so the caller's buffer is changed. Each
// piece is parsed on its own: the points ahead of its first header and the
// shapes its headers open. Joined in order, those leading points go to the
// shape open at the end of the pieces before (the first header of the text
// names the first shape, which keeps the points before it); a shape's points
// are moved, not copied, unless they came from more than one piece. A NUL in the text ends it
// there, as for the single parse.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "import/CShapeTextParser.h"
#include "model/CShapeArray.h"

// One piece's text and shapes, known only to the parser's source.
struct ParsedShapeTextPiece;

class CChunkedShapeTextParser {
public:
    // parser reads each piece; it must outlive this object.
    explicit CChunkedShapeTextParser(const CShapeTextParser& parser);
    ~CChunkedShapeTextParser();
    CChunkedShapeTextParser(const CChunkedShapeTextParser&) = delete;
    CChunkedShapeTextParser& operator=(const CChunkedShapeTextParser&) = delete;

    // The chunks that pay for a text of length bytes on this machine: 1
    // below 4 MB, else one per processor, at most 16, each chunk at least
    // 2 MB.
    static int ChunkCountFor(size_t length);

    // Parses text[0, length) in up to chunkCount chunks (1 gives the single
    // parse) on up to threadCount threads, the calling thread being one of
    // them; shapes takes the result. On more than one thread each chunk is
    // cut in two pieces, which the threads take as they come free. text[length] must be NUL, and the
    // LFs where the text is cut are overwritten with NULs.
    //
    // Each piece's storage is reserved before it is parsed, for the lines
    // that can be points. Should that storage not fit, the text is parsed in
    // one piece instead, which needs no more than its points. Raises
    // CMemoryException when memory runs out otherwise, on the calling thread
    // once every other thread has ended; shapes is then unchanged.
    void Parse(char* text, size_t length, CShapeArray& shapes, int chunkCount, int threadCount);

    // Parse with ChunkCountFor(length) chunks, one thread each.
    void Parse(char* text, size_t length, CShapeArray& shapes);

    // Told, on the thread that parsed it and as soon as it is parsed, of
    // each piece of the text that the parse will not read again: its offset
    // in the text and its length, with the NUL that ends it. Pieces come in
    // any order, several at once; together they are text[0, length]. Not
    // called for a parse in one chunk, nor when the parse falls back to one.
    using PieceDone = std::function<void(size_t offset, size_t length)>;

    // Parse in two steps, so that the text can be freed before the pieces
    // are joined (which may copy points): ParseChunks reads the text and
    // keeps the pieces' shapes, JoinInto gives shapes the result. Either
    // raises CMemoryException as Parse does.
    void ParseChunks(char* text, size_t length, int chunkCount, int threadCount,
                     const PieceDone& pieceDone = PieceDone());
    void JoinInto(CShapeArray& shapes);

private:
    template <typename Step>
    void DroppingPiecesOnFailure(Step step);

    const CShapeTextParser& m_parser;
    std::vector<ParsedShapeTextPiece> m_pieces;
    CShapeArray m_single;   // the result of a parse in one chunk
};
