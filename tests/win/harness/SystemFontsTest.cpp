// The fonts of the Wine prefix: Wine draws the caption buttons, the system
// menu's marks and the close boxes with the Marlett symbol font, and the
// framework's dialogs use the bitmap MS Sans Serif. A prefix without them
// falls back to other faces: the close button shows the letter "r", the
// minimise button a "0", and dialogs a thin outline face.
#include "framework/win/HandleOwners.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string faceGdiPicks(const char* face, BYTE charset, int height)
{
    OwnedDC dc(CreateCompatibleDC(nullptr));
    OwnedFont font(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face));
    SelectGuard select(dc.Get(), font.Get());
    char picked[LF_FACESIZE] = "";
    GetTextFaceA(dc.Get(), sizeof picked, picked);
    return picked;
}

TEXTMETRICA metricsOf(const char* face, int height)
{
    OwnedDC dc(CreateCompatibleDC(nullptr));
    OwnedFont font(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face));
    SelectGuard select(dc.Get(), font.Get());
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.Get(), &metrics);
    return metrics;
}

// The dark pixels of a caption button that DrawFrameControl draws at size x
// size, inside the button's own edges: the glyph alone.
class ButtonGlyph {
public:
    ButtonGlyph(UINT state, int size) : m_size(size), m_ink(size * size, false)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        OwnedDC dc(CreateCompatibleDC(nullptr));
        OwnedBitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        SelectGuard select(dc.Get(), bitmap.Get());
        RECT rect = {0, 0, size, size};
        DrawFrameControl(dc.Get(), &rect, DFC_CAPTION, state);
        GdiFlush();
        const DWORD* pixels = static_cast<const DWORD*>(bits);
        const int edge = size / 8;
        for (int y = edge; y < size - edge; ++y)
            for (int x = edge; x < size - edge; ++x)
                m_ink[y * size + x] = isDark(pixels[y * size + x]);
    }

    bool at(int x, int y) const { return m_ink[y * m_size + x]; }
    int count() const
    {
        int n = 0;
        for (bool ink : m_ink)
            n += ink;
        return n;
    }
    RECT bounds() const
    {
        RECT box = {m_size, m_size, 0, 0};
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size; ++x)
                if (at(x, y)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // Share of the ink whose mirror image about the glyph's vertical middle is not ink.
    double mirrorMismatch() const
    {
        const RECT box = bounds();
        int unmatched = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (at(x, y) && !at(box.left + box.right - 1 - x, y))
                    ++unmatched;
        return count() ? static_cast<double>(unmatched) / count() : 1.0;
    }

private:
    static bool isDark(DWORD rgb) { return (rgb & 0xff) < 0x60 && ((rgb >> 8) & 0xff) < 0x60 && ((rgb >> 16) & 0xff) < 0x60; }

    int m_size;
    std::vector<bool> m_ink;
};

TEST(SystemFonts, GdiPicksMarlettForTheCaptionButtons)
{
    EXPECT_EQ(faceGdiPicks("Marlett", SYMBOL_CHARSET, 16), "Marlett");
}

TEST(SystemFonts, MsSansSerifIsTheBitmapFace)
{
    // 8 points at 96 dpi: the size of every framework dialog.
    const TEXTMETRICA metrics = metricsOf("MS Sans Serif", -11);
    EXPECT_EQ(faceGdiPicks("MS Sans Serif", ANSI_CHARSET, -11), "MS Sans Serif");
    EXPECT_EQ(metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), 0)
        << "MS Sans Serif comes from an outline font, not the bitmap sserife.fon";
}

TEST(SystemFonts, CloseButtonShowsACrossNotALetter)
{
    for (int size : {18, 32, 48}) {
        SCOPED_TRACE("button of " + std::to_string(size) + " pixels");
        const ButtonGlyph close(DFCS_CAPTIONCLOSE, size);
        ASSERT_GT(close.count(), 0) << "no glyph drawn";
        const RECT box = close.bounds();
        // A cross: left and right alike, ink in the middle and at its four ends.
        EXPECT_LT(close.mirrorMismatch(), 0.15);
        const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
        bool middle = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                middle = middle || close.at(midX + dx, midY + dy);
        EXPECT_TRUE(middle);
        EXPECT_TRUE(close.at(box.left, box.top) || close.at(box.left + 1, box.top));
        EXPECT_TRUE(close.at(box.right - 1, box.top) || close.at(box.right - 2, box.top));
        EXPECT_TRUE(close.at(box.left, box.bottom - 1) || close.at(box.left + 1, box.bottom - 1));
        EXPECT_TRUE(close.at(box.right - 1, box.bottom - 1) || close.at(box.right - 2, box.bottom - 1));
    }
}

TEST(SystemFonts, MinimizeButtonShowsALowBarNotADigit)
{
    for (int size : {18, 32, 48}) {
        SCOPED_TRACE("button of " + std::to_string(size) + " pixels");
        const ButtonGlyph minimize(DFCS_CAPTIONMIN, size);
        ASSERT_GT(minimize.count(), 0) << "no glyph drawn";
        const RECT box = minimize.bounds();
        EXPECT_LE((box.bottom - box.top) * 3, box.right - box.left) << "taller than a bar";
        EXPECT_GT(box.top, size / 2) << "not in the button's lower half";
        EXPECT_LT(minimize.mirrorMismatch(), 0.15);
    }
}

} // namespace
