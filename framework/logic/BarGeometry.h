// Plain rectangles, sizes and points for the window-free geometry of the
// bars (toolbar layout, dock zones, floating places). Same meaning as the
// system's RECT, SIZE and POINT: right and bottom are outside the rectangle.
#pragma once

struct BarPoint {
    int x = 0;
    int y = 0;
};

struct BarSize {
    int cx = 0;
    int cy = 0;
};

struct BarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(BarPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool Intersects(const BarRect& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right &&
               top < o.bottom && o.top < bottom;
    }
    bool operator==(const BarRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const BarRect& o) const { return !(*this == o); }

    static BarRect At(BarPoint origin, BarSize size) {
        return BarRect{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    }
};
