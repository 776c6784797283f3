// A page image scaled onto a sheet of paper on the screen, for a preview
// that shows what prints: the pixels of the sheet that the printable area
// covers, one bit a pixel (set: ink). The page's dot x lies at the sheet's
// pixel round((x + offset) * sheet / paper), as the preview's mapping puts
// a printer dot; a pixel is ink when any dot that lands on it is, so that
// no thin line is lost when the page shrinks. Where the sheet is larger
// than the paper in dots, a pixel that no dot lands on shows the dot
// before it.
#pragma once

#include <cstdint>
#include <vector>

class PageImage;

class ScaledPageImage {
public:
    // The paper in dots, the printable area's offset on it, and the size of
    // the sheet in pixels (all positive; an empty sheet gives no pixels).
    struct Geometry {
        int paperWidth, paperHeight;
        int offsetX, offsetY;
        int sheetWidth, sheetHeight;
    };
    ScaledPageImage(const PageImage& page, const Geometry& geometry);

    // The printable area on the sheet: pixels [Left(), Left() + Width()) and
    // [Top(), Top() + Height()) of it.
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Top-down rows of StrideBytes() (a multiple of 4) each, a byte's first
    // pixel in its top bit.
    int StrideBytes() const { return m_stride; }
    const uint8_t* Bits() const { return m_bits.data(); }
    bool IsInk(int x, int y) const;
    // The page's ink, 0xRRGGBB.
    uint32_t Ink() const { return m_ink; }

private:
    // For each pixel of an axis, the first dot that lands on it; one more
    // entry ends the last pixel's dots.
    static std::vector<int> FirstDots(int dots, int offset, int sheet, int paper, int start,
                                      int pixels);
    // The dots [*from, *to) shown by a pixel.
    static void DotsOf(const std::vector<int>& first, int pixel, int* from, int* to);
    void ScaleRow(const std::vector<uint8_t>& row, const std::vector<int>& columns, int y);

    uint32_t m_ink = 0;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0, m_stride = 4;
    std::vector<uint8_t> m_bits;
};
