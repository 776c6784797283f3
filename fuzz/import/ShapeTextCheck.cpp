/*
 * Reduces both checks to one comparison, SameAsReference: the expected side is either the naive
 * parse of the text or a second array converted.
 */
#include "fuzz/import/ShapeTextCheck.h"

#include <string_view>

#include "tests/host/import/ShapeTextTestSupport.h"

const uint8_t* DoubleByteLeadBytes() { return JapaneseLikeLeadBytes(); }

bool ReadsAsReference(const CShapeArray& shapes, const char* text, size_t size, const uint8_t* leadBytes) {
    return SameAsReference(shapes, ReferenceParse(std::string_view(text, size), leadBytes));
}

bool SameShapes(const CShapeArray& a, const CShapeArray& b) { return SameAsReference(a, ToReference(b)); }
