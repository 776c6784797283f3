// Feeds arbitrary bytes to the document reader. Every input either opens
// or fails with an archive error that leaves no shapes behind; what opens
// saves to bytes that open to the same shapes and save to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/CMemFile.h"
#include "model/CShapeArray.h"

namespace {

void Save(CShapeArray& shapes, CMemFile& file) {
    CArchive ar(&file, CArchive::store);
    shapes.Serialize(ar);
    ar.Close();
}

bool SameBytes(const CMemFile& a, const CMemFile& b) {
    return a.GetLength() == b.GetLength() &&
           (a.GetLength() == 0 || std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetLength())) == 0);
}

bool Open(const uint8_t* data, size_t size, CShapeArray& shapes) {
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
        shapes.Serialize(ar);
    } catch (const CArchiveException&) {
        if (shapes.GetSize() != 0) abort();   // a failed load must leave nothing
        return false;
    }
    return true;
}

bool SameShapes(const CShapeArray& a, const CShapeArray& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        const CShape& s = a[i];
        const CShape& t = b[i];
        if (s.m_name != t.m_name || s.m_visible != t.m_visible || s.GetSize() != t.GetSize()) return false;
        for (int k = 0; k < s.GetSize(); ++k)
            if (s[k] != t[k]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CShapeArray shapes;
    if (!Open(data, size, shapes)) return 0;
    CMemFile saved;
    Save(shapes, saved);
    CShapeArray reopened;
    if (!Open(saved.GetData(), static_cast<size_t>(saved.GetLength()), reopened)) abort();
    if (!SameShapes(shapes, reopened)) abort();
    CMemFile savedAgain;
    Save(reopened, savedAgain);
    if (!SameBytes(savedAgain, saved)) abort();
    return 0;
}
