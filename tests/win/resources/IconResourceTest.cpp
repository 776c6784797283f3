// The application icon: one group with a 32 x 32 and a 16 x 16 image in
// 16 colours, each loadable at its size.
#include <windows.h>

#include "framework/win/HandleOwners.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

#pragma pack(push, 2)
// Mirrors the bytes of the resource, so the packing matters: an entry takes 14 bytes, while
// default alignment would pad it to 16 and misplace the second one.
struct GroupIconEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD iconId;
};
struct GroupIconHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

// Returns null with size 0 when the resource is not found. The memory belongs to the module, so
// callers must not free it.
const void* LockedResource(LPCSTR name, LPCSTR type, DWORD& size)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    size = found ? SizeofResource(module, found) : 0;
    return loaded ? LockResource(loaded) : nullptr;
}

TEST(IconResource, GroupHoldsBothSizesInSixteenColours)
{
    const int expectedSizes[] = {32, 16};
    DWORD size = 0;
    auto group = static_cast<const BYTE*>(LockedResource(MAKEINTRESOURCEA(IDR_MAINFRAME), RT_GROUP_ICON, size));
    ASSERT_NE(nullptr, group);
    GroupIconHeader header;
    ASSERT_GE(size, sizeof header);
    std::memcpy(&header, group, sizeof header);
    EXPECT_EQ(1, header.type);
    ASSERT_EQ(std::size(expectedSizes), header.count);
    // The count comes from the resource itself, so the space is checked before the entries are
    // read: 6 + 2 * 14 = 34 bytes.
    ASSERT_GE(size, sizeof header + header.count * sizeof(GroupIconEntry));
    for (int i = 0; i < header.count; ++i) {
        int side = expectedSizes[i];
        SCOPED_TRACE(std::to_string(side) + " x " + std::to_string(side));
        GroupIconEntry entry;
        // Entry 1 starts at 6 + 14 = 20.
        std::memcpy(&entry, group + sizeof header + i * sizeof entry, sizeof entry);
        EXPECT_EQ(side, entry.width);
        EXPECT_EQ(side, entry.height);
        EXPECT_EQ(16, entry.colourCount);
        // Four bits per pixel give the 16 colours stated above. The image's own header is checked
        // for the same depth below, since the group only repeats it.
        EXPECT_EQ(4, entry.bitCount);

        DWORD imageSize = 0;
        // The group holds no pixels; its iconId leads to a separate RT_ICON resource.
        auto image = static_cast<const BITMAPINFOHEADER*>(
            LockedResource(MAKEINTRESOURCEA(entry.iconId), RT_ICON, imageSize));
        ASSERT_NE(nullptr, image);
        ASSERT_GE(imageSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(side, image->biWidth);
        EXPECT_EQ(2 * side, image->biHeight);   // colour bits and mask
        EXPECT_EQ(4, image->biBitCount);
    }
}

TEST(IconResource, LoadsAtEachSize)
{
    for (int side : {32, 16}) {
        SCOPED_TRACE(std::to_string(side) + " x " + std::to_string(side));
        // Loaded without LR_SHARED, so the test owns the icon and destroys it at the end of the
        // pass.
        HICON icon = static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, side, side, 0));
        ASSERT_NE(nullptr, icon);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        // GetIconInfo hands back copies of the icon's two bitmaps.
        OwnedBitmap colourBits(info.hbmColor);
        OwnedBitmap maskBits(info.hbmMask);
        BITMAP colour = {};
        // A monochrome icon has no colour bitmap, so null here would mean the colours are lost.
        ASSERT_NE(nullptr, colourBits.Get());
        GetObjectA(colourBits.Get(), sizeof colour, &colour);
        // LoadImage scales when no image fits, so this shows that the icon loads at the size asked
        // for; that both images really exist is left to the group test.
        EXPECT_EQ(side, colour.bmWidth);
        EXPECT_EQ(side, colour.bmHeight);
        DestroyIcon(icon);
    }
}

}  // namespace
