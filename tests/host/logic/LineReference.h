// The documented rules of one-pixel cosmetic lines, written as plainly as
// possible, for the line units' tests: the pixels of the half-open segment
// from a to b are, for each step i = 0 .. n-1 along the major axis (n the
// larger of |dx| and |dy|), the ideal point a + i/n (b - a) with its other
// coordinate rounded to the nearest pixel, halfway to the smaller one (or,
// with halfUp, to the greater one: the rule the walker must not follow).
#pragma once

#include <cstdint>
#include <functional>

#include "framework/logic/LineBatcher.h"

inline int64_t ReferenceFloorDiv(int64_t a, int64_t d) {
    int64_t q = a / d;
    return (a % d != 0 && a < 0) ? q - 1 : q;
}

inline void ReferenceLine(Point a, Point b,
                          const std::function<void(int64_t, int64_t)>& plot,
                          bool halfUp = false) {
    const int64_t half = halfUp ? 0 : 1;
    int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int64_t n = adx > ady ? adx : ady;
    for (int64_t i = 0; i < n; ++i) {
        if (adx > ady) {
            int64_t x = a.x + (dx < 0 ? -i : i);
            // y = a.y + i dy / n rounded half down: ceil(y - 1/2), which is
            // floor((2 a.y n + 2 i dy + n - 1) / 2n)
            plot(x, ReferenceFloorDiv(2 * a.y * n + 2 * i * dy + n - half, 2 * n));
        } else {
            int64_t y = a.y + (dy < 0 ? -i : i);
            plot(ReferenceFloorDiv(2 * a.x * n + 2 * i * dx + n - half, 2 * n), y);
        }
    }
}
