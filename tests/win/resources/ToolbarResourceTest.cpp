// The toolbar resource (type 241) and its bitmap strip, as compiled into
// the module.
#include <windows.h>

#include "framework/res/FrameworkIds.h"
#include "framework/win/HandleOwners.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const WORD kToolbarType = 241;
const int kImageWidth = 16;
const int kImageHeight = 15;
const int kImageCount = 8;
// Palette index of light gray, RGB(192, 192, 192) in the table of the palette test below. Pixels
// in the strip are indexes, so they are compared with this number and not with a colour.
const BYTE kButtonFaceIndex = 7;

// Copies the resource out of the module. A failure to find, load or lock it gives an empty vector,
// so callers have to check the size before they read. Memory from LockResource belongs to the
// module and is not freed.
std::vector<BYTE> ResourceBytes(LPCSTR name, LPCSTR type)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    return data ? std::vector<BYTE>(data, data + SizeofResource(module, found)) : std::vector<BYTE>();
}

TEST(ToolbarResource, HoldsVersionSizeAndTheTenEntries)
{
    // Four header words (version, image width, image height, entry count), then one command id for
    // each entry. Eight commands and two separators make the count of 10; separators have no
    // image, which is why the strip holds only eight.
    const WORD expected[] = {
        1, kImageWidth, kImageHeight, 10,
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,
        ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
        ID_FILE_PRINT, ID_APP_ABOUT,
    };
    std::vector<BYTE> bytes = ResourceBytes(MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(kToolbarType));
    // Has to stop the test on a mismatch, since the loop reads all 28 bytes without checking
    // again.
    ASSERT_EQ(sizeof expected, bytes.size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        WORD actual;
        // Copied because a byte buffer may not be read as a WORD directly; the last round, i = 13,
        // takes bytes 26 and 27.
        std::memcpy(&actual, bytes.data() + 2 * i, 2);
        EXPECT_EQ(expected[i], actual) << "word " << i;
    }
}

// A view of the 4-bit strip straight from the resource.
class ToolbarStrip {
public:
    explicit ToolbarStrip(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    // Precondition of Header() and of everything computed from it.
    bool HasHeader() const { return m_bytes.size() >= sizeof(BITMAPINFOHEADER); }
    const BITMAPINFOHEADER& Header() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(m_bytes.data()); }
    const RGBQUAD* Palette() const { return reinterpret_cast<const RGBQUAD*>(m_bytes.data() + Header().biSize); }
    // HasHeader() comes first so that the sizes are not computed from a short buffer. With a
    // 40-byte header, 128 x 15 pixels need 104 + 64 * 15 = 1064 bytes.
    bool HoldsAllPixels() const { return HasHeader() && m_bytes.size() >= PixelOffset() + Stride() * Height(); }

    BYTE PixelAt(int x, int y) const    // y counts from the top
    {
        // Rows are stored bottom up and each byte holds two pixels, the left one in the high half.
        // PixelAt(17, 0) reads byte 104 + 64 * 14 + 8 = 1008 and, 17 being odd, takes its low
        // half.
        BYTE pair = m_bytes[PixelOffset() + Stride() * (Height() - 1 - y) + x / 2];
        return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
    }

private:
    int Height() const { return Header().biHeight; }
    // Rows are padded to whole 32-bit units: 128 pixels are 512 bits, so 64 bytes; 130 pixels
    // would take 68.
    size_t Stride() const { return ((Header().biWidth * 4 + 31) / 32) * 4; }
    size_t PixelOffset() const { return Header().biSize + 16 * sizeof(RGBQUAD); }

    std::vector<BYTE> m_bytes;
};

TEST(ToolbarBitmap, IsOneStripOfEightImagesInSixteenColours)
{
    ToolbarStrip strip(ResourceBytes(MAKEINTRESOURCEA(IDR_MAINFRAME), RT_BITMAP));
    ASSERT_TRUE(strip.HasHeader());
    const BITMAPINFOHEADER& header = strip.Header();
    EXPECT_EQ(kImageWidth * kImageCount, header.biWidth);
    EXPECT_EQ(kImageHeight, header.biHeight);
    EXPECT_EQ(1, header.biPlanes);
    EXPECT_EQ(4, header.biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), header.biCompression);
    EXPECT_TRUE(strip.HoldsAllPixels());

    // Loads the same strip through the system as well. Without LR_CREATEDIBSECTION the bitmap
    // would be converted to the display's format, and the depth of 4 could not be checked.
    OwnedBitmap loaded(static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    ASSERT_NE(nullptr, loaded.Get());
    DIBSECTION section = {};
    ASSERT_NE(0, GetObjectA(loaded.Get(), sizeof section, &section));
    EXPECT_EQ(kImageWidth * kImageCount, section.dsBm.bmWidth);
    EXPECT_EQ(kImageHeight, section.dsBm.bmHeight);
    EXPECT_EQ(4, section.dsBm.bmBitsPixel);
}

// Toolbars recolour the standard grays to the system's button colours, so
// the palette must be the standard VGA one with the face at light gray.
TEST(ToolbarBitmap, UsesTheStandardPalette)
{
    const COLORREF vga[16] = {
        RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0),
        RGB(0, 0, 128), RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
        RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
    };
    ToolbarStrip strip(ResourceBytes(MAKEINTRESOURCEA(IDR_MAINFRAME), RT_BITMAP));
    // Covers the palette too, as it lies before the pixels.
    ASSERT_TRUE(strip.HoldsAllPixels());
    for (int i = 0; i < 16; ++i) {
        const RGBQUAD& entry = strip.Palette()[i];
        EXPECT_EQ(vga[i], RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue)) << "palette entry " << i;
    }
}

// Each image sits on the button face and draws something: a shifted strip
// or a blank slot shows here.
TEST(ToolbarBitmap, EveryImageIsDrawnOnTheButtonFace)
{
    ToolbarStrip strip(ResourceBytes(MAKEINTRESOURCEA(IDR_MAINFRAME), RT_BITMAP));
    ASSERT_TRUE(strip.HoldsAllPixels());
    for (int image = 0; image < kImageCount; ++image) {
        SCOPED_TRACE("image " + std::to_string(image + 1));
        int left = image * kImageWidth, right = left + kImageWidth - 1, bottom = kImageHeight - 1;
        EXPECT_EQ(kButtonFaceIndex, strip.PixelAt(left, 0));
        EXPECT_EQ(kButtonFaceIndex, strip.PixelAt(right, 0));
        EXPECT_EQ(kButtonFaceIndex, strip.PixelAt(left, bottom));
        EXPECT_EQ(kButtonFaceIndex, strip.PixelAt(right, bottom));
        // Counts the pixels that are not button face; the 30 required are an eighth of the image's
        // 16 * 15 = 240.
        int drawn = 0;
        for (int y = 0; y < kImageHeight; ++y)
            for (int x = left; x <= right; ++x)
                drawn += strip.PixelAt(x, y) != kButtonFaceIndex;
        EXPECT_GE(drawn, 30);
    }
}

}  // namespace
