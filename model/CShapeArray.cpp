#include "model/CShapeArray.h"

#include <algorithm>

#include "model/Int32Field.h"

namespace {

// The smallest shape record: an empty name, the visible value, the point count.
const uint64_t kMinShapeBytes = 9;
// Shapes that a load makes room for before it reads them (the count has
// already been checked against the file's size); a few megabytes at most.
const int32_t kShapesReservedAhead = 1 << 16;

}  // namespace

void CShapeArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteInt32Field(ar, GetSize());
        for (int i = 0; i < GetSize(); ++i) ElementAt(i).Serialize(ar);
        return;
    }

    RemoveAll();
    int32_t nShapes = ReadInt32Field(ar);
    if (nShapes <= 0) return;
    // A count the rest of the file cannot hold ends the same way as reading
    // up to its end would, only sooner.
    if (static_cast<uint64_t>(nShapes) * kMinShapeBytes > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // Shapes are read into a separate array, so a failure leaves this one
    // empty. Room for the shapes is made at once; a count beyond the first
    // 65,536 is only believed as far as the shapes really come.
    CShapeArray loaded;
    loaded.Reserve(std::min(nShapes, kShapesReservedAhead));
    for (int32_t i = 0; i < nShapes; ++i) {
        loaded.SetSize(i + 1);
        loaded.ElementAt(i).Serialize(ar);
    }
    Swap(loaded);
}
