// A 32-bit DIB section whose top row comes first: pixel (x, y) is
// bits[y * width + x], 0x00RRGGBB. The view's buffer and the walker's
// calibration draw into such bitmaps.
#pragma once

#include <windows.h>

#include <cstdint>

// The bitmap for dc (nullptr, and *bits nullptr, when it can't be had).
HBITMAP CreateTopDownDib(HDC dc, int width, int height, uint32_t** bits);
