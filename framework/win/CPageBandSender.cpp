/*
 * Copies the inked box of each band into a row buffer, reused from band to band, and has
 * StretchDIBits draw it at its own size. The pacer is asked before each band and ticks after each
 * one sent, so bands without ink cause no tick.
 */
#include "framework/win/CPageBandSender.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/logic/PageImage.h"
#include "framework/win/CPaintPacer.h"

namespace {

// RGBQUAD holds blue first: 0x112233 gives blue 0x33, green 0x22, red 0x11.
RGBQUAD Quad(uint32_t rgb) {
    return {BYTE(rgb & 0xFF), BYTE((rgb >> 8) & 0xFF), BYTE((rgb >> 16) & 0xFF), 0};
}

}  // namespace

TwoColourBitmapInfo::TwoColourBitmapInfo(uint32_t ink) : header(), colours() {
    header.biSize = sizeof header;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biClrUsed = 2;
    colours[0] = Quad(0xFFFFFF);
    colours[1] = Quad(ink);
}

void CPageBandSender::Send(const PageImage& page, HDC hDC, CPaintPacer* pacer) {
    TwoColourBitmapInfo info(page.Ink());
    const int oldMode = ::SetStretchBltMode(hDC, BLACKONWHITE);
    std::vector<uint8_t> rows;
    for (int band = 0; band < page.BandCount() && !(pacer && pacer->IsCancelled()); ++band) {
        PageImage::InkBox box;
        if (!page.BandInk(band, &box)) continue;
        const int x = box.firstByte * 8;
        // The box ends on a whole byte, which can pass the page's edge: with endByte 251 and a
        // page 2003 dots wide, 2008 is cut to 2003.
        const int width = std::min(box.endByte * 8, page.Width()) - x;
        const int height = box.bottom - box.top;
        const int bytes = box.endByte - box.firstByte;
        // Rows of a DIB fill whole 4-byte units: 5 bytes take 8.
        const int stride = (bytes + 3) & ~3;
        rows.assign(size_t(stride) * size_t(height), 0);
        const uint8_t* bits = page.BandBits(band);
        for (int r = 0; r < height; ++r) {
            // box.top counts from the top of the page, the bits from the top of the band: row 130
            // in a band starting at 128 is its row 2.
            const uint8_t* from = bits + size_t(box.top - page.BandTop(band) + r) * page.StrideBytes() +
                                  box.firstByte;
            std::memcpy(&rows[size_t(r) * stride], from, size_t(bytes));
        }
        info.header.biWidth = bytes * 8;
        info.header.biHeight = -height;  // top-down
        ::StretchDIBits(hDC, x, box.top, width, height, 0, 0, width, height, rows.data(),
                        info.Get(), DIB_RGB_COLORS, SRCCOPY);
        if (pacer) pacer->Tick();
    }
    ::SetStretchBltMode(hDC, oldMode);
}
