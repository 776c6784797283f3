// The window-free code's points, sizes and rectangles, in one place: bar
// layout, preview layout, line drawing and page images all use these.
// Two meanings of a box, each its own type:
//   Rect         the system's RECT: left and top inside, right and bottom
//                outside (a rectangle of pixels, a clip box);
//   PointBounds  the smallest box holding some points: every edge inside.
#pragma once

#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const Size& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool Intersects(const Rect& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right &&
               top < o.bottom && o.top < bottom;
    }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }

    static Rect At(Point origin, Size size) {
        return Rect{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    }
};

struct PointBounds {
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;

    // Whether no pixel inside these bounds lies in r.
    bool Misses(const Rect& r) const {
        return maxX < r.left || minX >= r.right || maxY < r.top || minY >= r.bottom;
    }
};
