// The shape text parser alone, for the faults that the sanitizers see: every
// input is parsed once, as the program parses a file (a buffer of its length
// plus a NUL), with SSE2 and a double-byte code page, so that the comma
// search walks characters. The differential target (fuzz/import) checks what
// the parse gives, and the parse in chunks beside it.
#include <cstdint>
#include <cstring>
#include <memory>

#include "import/CShapeTextParser.h"

namespace {

// Lead bytes as in a Japanese code page: 0x81-0x9F and 0xE0-0xFC.
struct LeadBytes {
    uint8_t table[256] = {};
    LeadBytes() {
        for (int b = 0x81; b <= 0x9F; ++b) table[b] = 1;
        for (int b = 0xE0; b <= 0xFC; ++b) table[b] = 1;
    }
};

const LeadBytes kLeadBytes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size != 0) std::memcpy(text.get(), data, size);
    text[size] = '\0';
    CShapeTextParser parser(kLeadBytes.table, true);
    CShapeArray shapes;
    parser.Parse(text.get(), size, shapes);
    return 0;
}
