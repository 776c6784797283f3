// Sends a page image to a DC band by band: of each band with ink only the
// box around its ink, as a two-colour bitmap (white, the page's ink) at the
// page's dots, through the DC's mapping. On a printer DC that is one dot a
// dot; a preview's DC scales it onto its sheet, keeping every dark dot
// (BLACKONWHITE). Blank bands are not sent: the paper is white already.
#pragma once

#include <windows.h>

class CPaintPacer;
class PageImage;

class CPageBandSender {
public:
    // pacer->Tick() runs after each band (and may throw
    // CPaintPacer::Cancelled); nullptr: never.
    static void Send(const PageImage& page, HDC hDC, CPaintPacer* pacer = nullptr);
};
