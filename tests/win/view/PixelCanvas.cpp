/*
 * Gives tests a white off-screen bitmap that GDI draws on through a DC and that is read directly
 * through a pointer to its pixels. GDI may hold calls back in a batch, so the reading methods call
 * GdiFlush first. Comparison and counting ignore the top byte of each pixel. Difference returns an
 * empty string for equal canvases, which lets a test compare the result with "" and still print
 * where the first deviation lies.
 */
#include "tests/win/view/PixelCanvas.h"

#include <cstdio>

namespace {

// A 32-bit DIB of width x height, top row first; its pixels go to `bits`.
HBITMAP TopDownDib(HDC dc, int width, int height, uint32_t*& bits) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<uint32_t*>(pixels);
    return bitmap;
}

}  // namespace

CPixelCanvas::CPixelCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_dc(CreateCompatibleDC(nullptr)),
      m_bitmap(TopDownDib(m_dc.Get(), width, height, m_bits)),
      m_select(m_dc.Get(), m_bitmap.Get()) {
    RECT all = {0, 0, width, height};
    FillRect(m_dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

uint32_t CPixelCanvas::Pixel(int x, int y) const {
    GdiFlush();
    // The mask drops the unused top byte, which GDI does not keep at a fixed value; rows run from
    // the top, so y needs no flipping.
    return m_bits[y * m_width + x] & 0x00FFFFFF;
}

int CPixelCanvas::CountNonWhite() const {
    GdiFlush();
    int n = 0;
    for (int i = 0; i < m_width * m_height; ++i)
        if ((m_bits[i] & 0x00FFFFFF) != 0x00FFFFFF) ++n;
    return n;
}

std::string CPixelCanvas::Difference(const CPixelCanvas& other) const {
    GdiFlush();
    if (m_width != other.m_width || m_height != other.m_height)
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            uint32_t a = Pixel(x, y), b = other.Pixel(x, y);
            if (a == b) continue;
            // Only the first deviation, in row order, is described; later ones are just counted.
            if (count++ == 0) {
                char text[96];
                snprintf(text, sizeof text, "(%d, %d): %06x against %06x", x,
                         y, unsigned(a), unsigned(b));
                first = text;
            }
        }
    if (!count) return "";
    return std::to_string(count) + " pixels differ, first at " + first;
}

void CPixelCanvas::CopyFromWindow(HWND hWnd) {
    {
        WindowDC src(hWnd);
        BitBlt(m_dc.Get(), 0, 0, m_width, m_height, src.Get(), 0, 0, SRCCOPY);
    }
    GdiFlush();
}
