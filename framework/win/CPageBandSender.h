// Sends a page image to a printer DC band by band: of each band with ink
// only the box around its ink, as a two-colour bitmap (white, the page's
// ink) at the page's dots, one dot a dot. Blank bands are not sent: the
// paper is white already. The white of a box covers what lies under it
// (Wine's PostScript driver fills the box with one colour and masks the
// other over it, whatever the raster operation), so nothing else may be
// on the page: CPageImageChoice::DrawInto sees to that. A preview draws
// its own scaled picture of the image (ScaledPageImage), adding only ink.
#pragma once

#include <windows.h>

#include <cstdint>

class CPaintPacer;
class PageImage;

// The header of a top-down two-colour bitmap: 0 white, 1 ink (0xRRGGBB);
// its width and height are the caller's to set.
struct TwoColourBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];

    explicit TwoColourBitmapInfo(uint32_t ink);
    BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

class CPageBandSender {
public:
    // pacer->Tick() runs after each band; once it is cancelled no more
    // bands are sent. nullptr: never.
    static void Send(const PageImage& page, HDC hDC, CPaintPacer* pacer = nullptr);
};
