// Conversions between the system's RECT, SIZE and POINT and the plain
// geometry types of the window-free bar logic.
#pragma once

#include <windows.h>

#include "framework/logic/BarGeometry.h"

inline BarRect ToBarRect(const RECT& r) { return BarRect{r.left, r.top, r.right, r.bottom}; }
inline RECT ToRECT(const BarRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline BarSize ToBarSize(SIZE s) { return BarSize{s.cx, s.cy}; }
inline SIZE ToSIZE(BarSize s) { return SIZE{s.cx, s.cy}; }
inline BarPoint ToBarPoint(POINT p) { return BarPoint{p.x, p.y}; }
inline POINT ToPOINT(BarPoint p) { return POINT{p.x, p.y}; }
