// Fills a CShapeArray shape by shape for the text import. Points go straight
// into the storage of the array's last shape, so that nothing is built on
// the side and copied afterwards. The storage grows geometrically, but near
// the end of the text by no more than the points the rest of the text is
// likely to hold (judged from the bytes per point so far), so that a long
// last section does not leave half its storage unused.
#pragma once

#include <cstdint>

#include "model/CShapeArray.h"

class CShapeBuilder {
public:
    // Empties shapes and opens its first shape (unnamed, visible). The text
    // [text, textEnd) is what the points are read from.
    CShapeBuilder(CShapeArray& shapes, const char* text, const char* textEnd);
    CShapeBuilder(const CShapeBuilder&) = delete;
    CShapeBuilder& operator=(const CShapeBuilder&) = delete;

    // The first call names the open shape, which keeps the points added so
    // far; every later call opens a new shape after it.
    void StartShape(const char* name, int length);

    // line: where in the text the point was read.
    void AddPoint(int32_t x, int32_t y, int32_t z, const char* line) {
        if (m_pNext == m_pLimit) Grow(line);
        m_pNext->x = x;
        m_pNext->y = y;
        m_pNext->z = z;
        ++m_pNext;
    }

    // Ends the last shape, leaving it exactly its points.
    void Finish();
    // The same after a failure: the last shape keeps the points added so far.
    void Abandon() noexcept;

private:
    int PointCount() const;
    void OpenShape();
    void CloseShape();
    void TrimToPoints() noexcept;
    void Grow(const char* line);
    long long LikelyPointsFrom(const char* line) const;

    CShapeArray& m_shapes;
    CShape* m_pShape = nullptr;
    // While a shape is open its size is its capacity: [data, m_pNext) are its
    // points, [m_pNext, m_pLimit) default points not yet written.
    CPoint3D* m_pNext = nullptr;
    CPoint3D* m_pLimit = nullptr;
    bool m_bNamed = false;
    int m_nPreviousCount = 0;   // sections of one file tend to be alike
    long long m_nClosedPoints = 0;
    const char* m_pText;
    const char* m_pTextEnd;
};
