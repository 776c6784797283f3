// The shape text parser against the naive reading of its rules, under
// libFuzzer (fuzz tree) or the smoke driver (host tree). Every input is
// parsed as the program parses a file (a buffer of its length plus a NUL):
// with SSE2 and a single-byte code page, then byte by byte with a
// double-byte one; each result must equal the naive reading of the same
// rules. Each is parsed again in 2 to 8 chunks (the count taken from the
// input's length), on one thread, and must give exactly the same shapes;
// each piece of its text is overwritten as soon as the parse reports it
// done, as if its pages had gone back to the system, and the pieces must
// cover the text and its NUL once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "fuzz/import/ShapeTextCheck.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/CShapeTextParser.h"

namespace {

std::unique_ptr<char[]> TextOf(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size != 0) std::memcpy(text.get(), data, size);
    text[size] = '\0';
    return text;
}

void ParseAndCompare(const uint8_t* data, size_t size, const uint8_t* leadBytes, bool bUseSse2) {
    std::unique_ptr<char[]> text = TextOf(data, size);
    CShapeTextParser parser(leadBytes, bUseSse2);
    CShapeArray shapes;
    parser.Parse(text.get(), size, shapes);
    if (!ReadsAsReference(shapes, text.get(), size, leadBytes)) std::abort();
    // The parse in chunks cuts the text the single parse is done with.
    std::vector<std::pair<size_t, size_t>> pieces;
    CChunkedShapeTextParser chunkedParser(parser);
    chunkedParser.ParseChunks(text.get(), size, 2 + static_cast<int>(size % 7), 1,
                              [&](size_t offset, size_t length) {
                                  std::memset(text.get() + offset, '[', length);
                                  pieces.emplace_back(offset, length);
                              });
    std::sort(pieces.begin(), pieces.end());
    size_t covered = 0;
    for (const auto& piece : pieces) {
        if (piece.first != covered) std::abort();
        covered += piece.second;
    }
    if (covered != size + 1) std::abort();
    CShapeArray chunked;
    chunkedParser.JoinInto(chunked);
    if (!SameShapes(chunked, shapes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParseAndCompare(data, size, nullptr, true);
    ParseAndCompare(data, size, DoubleByteLeadBytes(), false);
    return 0;
}
