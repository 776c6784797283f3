// One point of a shape: three signed 32-bit coordinates. z is kept and saved
// but never drawn.
#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/core/CArray.h"
#include "framework/core/CObject.h"

class CPoint3D : public CObject {
    DECLARE_DYNCREATE(CPoint3D)
public:
    CPoint3D() = default;
    CPoint3D(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
    CPoint3D(const CPoint3D& src) : CObject(src), x(src.x), y(src.y), z(src.z) {}
    CPoint3D& operator=(const CPoint3D& src) {
        x = src.x;
        y = src.y;
        z = src.z;
        return *this;
    }
    ~CPoint3D() override = default;

    // x, y, z as three 4-byte little-endian fields.
    void Serialize(CArchive& ar) override;

    bool operator==(const CPoint3D& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const CPoint3D& o) const { return !(*this == o); }

    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// A point's destructor has nothing to release: a shape frees its points in
// one step.
template <>
struct CArrayElementNeedsNoDestructor<CPoint3D> : std::true_type {};
