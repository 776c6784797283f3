// Fills a CShapeArray shape by shape for the text import. Points are
// constructed straight in the reserved storage of the array's last shape, so
// that nothing is built on the side and copied afterwards; the shape takes
// them over whenever its storage grows, a shape ends, or the builder goes
// away (also when an exception passes). The storage grows geometrically,
// but near the end of the text by no more than the points the rest of the
// text is likely to hold (judged from the bytes per point so far), so that a
// long last section does not leave half its storage unused.
#pragma once

#include <cstdint>
#include <new>

#include "model/CShapeArray.h"

class CShapeBuilder {
public:
    // Empties shapes and opens its first shape (unnamed, visible). The text
    // [text, textEnd) is what the points are read from; firstShapePoints
    // (0: unknown) sizes the first shape's storage as a previous section's
    // count would.
    // reserved, when given, holds empty shapes whose storage the shapes
    // opened take in order, as far as there are any.
    CShapeBuilder(CShapeArray& shapes, const char* text, const char* textEnd, int firstShapePoints = 0,
                  CShapeArray* reserved = nullptr);
    ~CShapeBuilder() { AdoptPoints(); }
    CShapeBuilder(const CShapeBuilder&) = delete;
    CShapeBuilder& operator=(const CShapeBuilder&) = delete;

    // The first call names the open shape, which keeps the points added so
    // far; every later call opens a new shape after it.
    void StartShape(const char* name, int length);

    // line: where in the text the point was read.
    void AddPoint(int32_t x, int32_t y, int32_t z, const char* line) {
        if (m_pNext == m_pLimit) Grow(line);
        new (m_pNext) CPoint3D(x, y, z);
        ++m_pNext;
    }

    // For a run of points that the caller constructs itself, in order: the
    // slots [first, limit) left in the open shape's storage, possibly none
    // (AddPoint grows the storage, when a point needs it). The caller hands
    // the slot after its last point to PointsConstructed before calling
    // anything else here.
    CPoint3D* FreeSlots(CPoint3D*& limit) const {
        limit = m_pLimit;
        return m_pNext;
    }
    void PointsConstructed(CPoint3D* next) { m_pNext = next; }

    // Ends the last shape. Should memory run out before, every shape holds
    // the points added so far.
    void Finish();

private:
    void OpenShape();
    void CloseShape();
    void AdoptPoints();
    void Grow(const char* line);
    long long LikelyPointsFrom(const char* line) const;

    CShapeArray& m_shapes;
    CShape* m_pShape = nullptr;
    CPoint3D* m_pNext = nullptr;    // the open shape's next free slot
    CPoint3D* m_pLimit = nullptr;   // the end of its storage
    bool m_bNamed = false;
    int m_nPreviousCount = 0;   // sections of one file tend to be alike
    long long m_nClosedPoints = 0;
    const char* m_pText;
    const char* m_pTextEnd;
    CShapeArray* m_pReserved;
};
