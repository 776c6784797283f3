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
