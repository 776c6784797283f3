// A white 32-bit DIB selected into a memory DC: something to draw on whose
// pixels can be read back exactly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/win/HandleOwners.h"

class CPixelCanvas {
public:
    CPixelCanvas(int width, int height);
    CPixelCanvas(const CPixelCanvas&) = delete;
    CPixelCanvas& operator=(const CPixelCanvas&) = delete;

    HDC Dc() const { return m_dc.Get(); }
    // The pixels, top row first, Width() to a row.
    uint32_t* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // 0x00RRGGBB of pixel (x, y); the DC's drawing is flushed first.
    uint32_t Pixel(int x, int y) const;
    bool IsBlack(int x, int y) const { return Pixel(x, y) == 0; }
    int CountNonWhite() const;
    // "" when both hold the same pixels, else where they first differ.
    std::string Difference(const CPixelCanvas& other) const;
    // Copies the client area of a window (its pixels on the screen).
    void CopyFromWindow(HWND hWnd);

private:
    // In this order: the DIB's bits are handed back while the bitmap is
    // made, and the bitmap is put out of the DC before either is deleted.
    int m_width, m_height;
    uint32_t* m_bits = nullptr;
    OwnedDC m_dc;
    OwnedBitmap m_bitmap;
    SelectGuard m_select;
};
