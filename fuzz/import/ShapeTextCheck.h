// The naive reading of shape text (tests/host/import/ShapeTextReference.h)
// for the differential fuzz target, in a library of its own that is built
// without libFuzzer's coverage: the target's time and its feedback go to the
// parser, not to the reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/CShapeArray.h"

// A lead-byte table shaped like a Japanese code page's.
const uint8_t* DoubleByteLeadBytes();

// True when shapes are what the naive reading makes of text[0, size).
bool ReadsAsReference(const CShapeArray& shapes, const char* text, size_t size, const uint8_t* leadBytes);

// True when a and b hold the same shapes: names, flags and points in order.
bool SameShapes(const CShapeArray& a, const CShapeArray& b);
