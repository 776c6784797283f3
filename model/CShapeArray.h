// The ordered shapes that make up one document.
#pragma once

#include "framework/core/CArray.h"
#include "model/CShape.h"

class CShapeArray : public CArray<CShape, CShape&> {
public:
    CShapeArray() = default;
    ~CShapeArray() override = default;

    // The whole document file: the shape count, then each shape's record.
    // Loading removes every shape first; when it fails (the archive raises)
    // the array is left empty, never half-read.
    void Serialize(CArchive& ar) override;
};
