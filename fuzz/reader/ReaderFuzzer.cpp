// Feeds arbitrary bytes to the document reader. Every input either opens
// or fails with an archive error that leaves no shapes behind; what opens
// saves to bytes that open to the same shapes and save to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/CMemFile.h"
#include "model/CShapeArray.h"

namespace {

std::vector<uint8_t> Save(CShapeArray& shapes) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    shapes.Serialize(ar);
    ar.Close();
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetLength());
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
    std::vector<uint8_t> saved = Save(shapes);
    CShapeArray reopened;
    if (!Open(saved.data(), saved.size(), reopened)) abort();
    if (!SameShapes(shapes, reopened)) abort();
    if (Save(reopened) != saved) abort();
    return 0;
}
