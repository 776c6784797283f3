#include "model/CPoint3D.h"

#include "model/Int32Field.h"

IMPLEMENT_DYNCREATE(CPoint3D, CObject)

void CPoint3D::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        x = ReadInt32Field(ar);
        y = ReadInt32Field(ar);
        z = ReadInt32Field(ar);
    } else {
        WriteInt32Field(ar, x);
        WriteInt32Field(ar, y);
        WriteInt32Field(ar, z);
    }
}

// An open document costs 16 bytes per point in the 32-bit program.
static_assert(sizeof(void*) != 4 || sizeof(CPoint3D) == 16, "CPoint3D must stay a vptr and 12 bytes");
