#include "tests/win/view/PixelCanvas.h"

#include <cstdio>

CPixelCanvas::CPixelCanvas(int width, int height)
    : m_width(width), m_height(height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT all = {0, 0, width, height};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

CPixelCanvas::~CPixelCanvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

uint32_t CPixelCanvas::Pixel(int x, int y) const {
    GdiFlush();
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
    HDC src = GetDC(hWnd);
    BitBlt(m_dc, 0, 0, m_width, m_height, src, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, src);
    GdiFlush();
}
