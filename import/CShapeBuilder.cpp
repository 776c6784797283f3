#include "import/CShapeBuilder.h"

#include <algorithm>
#include <climits>

#include "framework/core/CMemoryException.h"

namespace {
const int kFirstCapacity = 64;
}

CShapeBuilder::CShapeBuilder(CShapeArray& shapes) : m_shapes(shapes) {
    m_shapes.RemoveAll();
    OpenShape();
}

void CShapeBuilder::StartShape(const char* name, int length) {
    if (m_bNamed) {
        CloseShape();
        OpenShape();
    }
    m_bNamed = true;
    m_pShape->m_name = CString(name, length);
}

void CShapeBuilder::Finish() { CloseShape(); }

void CShapeBuilder::Abandon() noexcept { TrimToPoints(); }

int CShapeBuilder::PointCount() const {
    return static_cast<int>(m_pNext - m_pShape->GetData());
}

void CShapeBuilder::OpenShape() {
    int index = m_shapes.GetSize();
    if (index == INT_MAX) AfxThrowMemoryException();
    m_shapes.SetSize(index + 1);
    m_pShape = &m_shapes.ElementAt(index);
    m_pNext = m_pLimit = m_pShape->GetData();
}

// Shrinking keeps the storage; storage left far larger than the points (a
// short section after a long one) is given back.
void CShapeBuilder::CloseShape() {
    int capacity = m_pShape->GetSize();
    int count = PointCount();
    TrimToPoints();
    if (capacity - count > count / 2) {
        try {
            m_pShape->FreeExtra();
        } catch (const CMemoryException&) {
            // Keeping the larger storage is harmless.
        }
        m_pNext = m_pLimit = m_pShape->GetData() + count;
    }
    m_nPreviousCount = count;
}

void CShapeBuilder::TrimToPoints() noexcept {
    int count = PointCount();
    if (count == 0) {
        m_pShape->RemoveAll();
        m_pNext = m_pLimit = nullptr;
        return;
    }
    m_pShape->SetSize(count);
    m_pLimit = m_pNext;
}

void CShapeBuilder::Grow() {
    int capacity = m_pShape->GetSize();
    int count = PointCount();
    if (capacity == INT_MAX) AfxThrowMemoryException();
    long long grown = capacity == 0 ? std::max(kFirstCapacity, m_nPreviousCount)
                                    : capacity + std::max(capacity / 2, kFirstCapacity);
    m_pShape->SetSize(static_cast<int>(std::min<long long>(grown, INT_MAX)));
    CPoint3D* data = m_pShape->GetData();
    m_pNext = data + count;
    m_pLimit = data + m_pShape->GetSize();
}
