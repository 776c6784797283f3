// A named, ordered list of points with a visible flag; drawn as one open
// polyline through the points' x and y.
#pragma once

#include "framework/core/CArray.h"
#include "framework/core/CString.h"
#include "model/CPoint3D.h"

class CShape : public CArray<CPoint3D, CPoint3D&> {
public:
    // Provided, not defaulted: an array's new slots are then constructed
    // without being zero-filled first.
    CShape() {}
    // Builds an empty shape and assigns src to it.
    CShape(const CShape& src);
    // Takes src's name, flag and points; src is left a new, empty shape.
    CShape(CShape&& src) noexcept;
    // Drops the points, then copies the flag, the name and each point in order.
    CShape& operator=(const CShape& src);
    CShape& operator=(CShape&& src) noexcept;
    ~CShape() override = default;

    // The shape record: name, visible (4 bytes, 1 or 0), point count, points.
    // Loading replaces the name, the flag and all points.
    void Serialize(CArchive& ar) override;

    void Swap(CShape& other) noexcept;

    CString m_name;
    bool m_visible = true;

private:
    void Store(CArchive& ar) const;
    void Load(CArchive& ar);
};
