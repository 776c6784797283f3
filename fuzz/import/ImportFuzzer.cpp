// The shape text parser against the naive reading of its rules, under
// libFuzzer (fuzz tree) or the smoke driver (host tree). Every input is
// parsed as the program parses a file (a buffer of its length plus a NUL):
// with SSE2 and a single-byte code page, then byte by byte with a
// double-byte one; each result must equal the naive reading of the same
// rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/import/ShapeTextCheck.h"
#include "import/CShapeTextParser.h"

namespace {

void ParseAndCompare(const char* text, size_t size, const uint8_t* leadBytes, bool bUseSse2) {
    CShapeArray shapes;
    CShapeTextParser(leadBytes, bUseSse2).Parse(text, size, shapes);
    if (!ReadsAsReference(shapes, text, size, leadBytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size != 0) std::memcpy(text.get(), data, size);
    text[size] = '\0';
    ParseAndCompare(text.get(), size, nullptr, true);
    ParseAndCompare(text.get(), size, DoubleByteLeadBytes(), false);
    return 0;
}
