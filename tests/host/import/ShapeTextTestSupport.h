// Shared by the import tests: parse a byte string the way the program does
// (in an exactly sized, NUL-terminated heap buffer, so that ASan sees any
// read past it) and print shapes readably in failure messages.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "import/CShapeTextParser.h"
#include "tests/host/import/ShapeTextReference.h"

// The parser's two ways of reading point lines.
enum class ParsePath { kSse2, kScalar };
const ParsePath kParsePaths[] = {ParsePath::kSse2, ParsePath::kScalar};

inline const char* PathName(ParsePath path) { return path == ParsePath::kSse2 ? "SSE2" : "scalar"; }

// Parses a copy of text, with the NUL after it, into shapes; where the parse
// stopped. kSse2 is the processor's choice: the scalar reading where it has
// no SSE2.
inline size_t ParseInto(const std::string& text, CShapeArray& shapes, const uint8_t* leadBytes = nullptr,
                        ParsePath path = ParsePath::kSse2) {
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    text.copy(buffer.get(), text.size());
    buffer[text.size()] = '\0';
    CShapeTextParser parser = path == ParsePath::kScalar ? CShapeTextParser(leadBytes, false)
                                                         : CShapeTextParser(leadBytes);
    return parser.Parse(buffer.get(), text.size(), shapes);
}

inline std::vector<ReferenceShape> ParseText(const std::string& text, const uint8_t* leadBytes = nullptr,
                                             ParsePath path = ParsePath::kSse2) {
    CShapeArray shapes;
    ParseInto(text, shapes, leadBytes, path);
    return ToReference(shapes);
}

inline std::string Escaped(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
    return out;
}

inline void PrintTo(const ReferenceShape& s, std::ostream* os) {
    *os << "{\"" << Escaped(s.name) << "\"" << (s.visible ? "" : " hidden") << ":";
    for (const ReferencePoint& p : s.points) *os << " (" << p.x << "," << p.y << "," << p.z << ")";
    *os << "}";
}

// A lead-byte table shaped like a Japanese code page's: 0x81-0x9F and 0xE0-0xFC.
inline const uint8_t* JapaneseLikeLeadBytes() {
    static uint8_t table[256] = {};
    for (int b = 0x81; b <= 0x9F; ++b) table[b] = 1;
    for (int b = 0xE0; b <= 0xFC; ++b) table[b] = 1;
    return table;
}
