// Conversions between the system's RECT, SIZE and POINT and the plain
// geometry of the window-free code (framework/logic/Geometry.h). A RECT and
// a Rect mean the same: right and bottom outside.
#pragma once

#include <windows.h>

#include "framework/logic/Geometry.h"

inline Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }
inline RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline Size ToSize(SIZE s) { return Size{s.cx, s.cy}; }
inline SIZE ToSIZE(Size s) { return SIZE{s.cx, s.cy}; }
inline Point ToPoint(POINT p) { return Point{p.x, p.y}; }
inline POINT ToPOINT(Point p) { return POINT{p.x, p.y}; }
