// The shape text parser under libFuzzer (fuzz tree) or the smoke driver (host
// tree). Every input is parsed as the program parses a file (a buffer of its
// length plus a NUL), once with a single-byte and once with a double-byte
// code page, and each result must equal the naive reading of the same rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "import/CShapeTextParser.h"
#include "tests/host/import/ShapeTextTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size != 0) std::memcpy(text.get(), data, size);
    text[size] = '\0';
    std::string bytes(text.get(), size);
    for (const uint8_t* leadBytes : {static_cast<const uint8_t*>(nullptr), JapaneseLikeLeadBytes()}) {
        CShapeArray shapes;
        CShapeTextParser(leadBytes).Parse(text.get(), size, shapes);
        if (ToReference(shapes) != ReferenceParse(bytes, leadBytes)) std::abort();
    }
    return 0;
}
