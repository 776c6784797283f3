// A view's picture kept in a bitmap of its client area, so that uncovering
// the view is one copy. The view renews it after its document changed or
// its size did; drawing it is the view's OnPrepareDC and OnDraw on a memory
// DC over a 32-bit DIB section, with the lines drawn by the framework's
// walker where that gives GDI's pixels (CDC::SetWalkerTarget).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/win/HandleOwners.h"

class CDC;

class CViewBuffer {
public:
    // Whether it holds the picture of a client area of `size` on
    // `background`.
    bool IsCurrent(SIZE size, COLORREF background) const {
        return m_current && size.cx == m_size.cx && size.cy == m_size.cy &&
               background == m_background;
    }
    void Discard() { m_current = false; }

    // Draws the picture anew with `draw` (the view's OnPrepareDC and
    // OnDraw) on a background filled with `brush` (whose colour is
    // `background`); false when no bitmap could be had.
    bool Render(const std::function<void(CDC&)>& draw, SIZE size, HBRUSH brush,
                COLORREF background);
    // Copies the part `box` of the picture to the same place of target.
    void CopyTo(HDC target, const RECT& box) const;

private:
    bool Allocate(SIZE size);

    // Released in reverse: the bitmap is selected out, deleted, then the DC.
    OwnedDC m_dc;
    OwnedBitmap m_bitmap;
    std::unique_ptr<SelectGuard> m_select;
    uint32_t* m_bits = nullptr;
    SIZE m_size = {0, 0};
    COLORREF m_background = 0;
    bool m_current = false;
};
