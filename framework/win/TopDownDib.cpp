/*
 * Allocates pixel memory that GDI and the caller's own code can both draw into; the caller frees
 * the bitmap with DeleteObject.
 */
#include "framework/win/TopDownDib.h"

HBITMAP CreateTopDownDib(HDC dc, int width, int height, uint32_t** bits) {
    *bits = nullptr;
    // A negative height, negated below, would give a bottom-up bitmap.
    if (!dc || width <= 0 || height <= 0) return nullptr;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (bitmap && p) *bits = static_cast<uint32_t*>(p);
    return bitmap;
}
