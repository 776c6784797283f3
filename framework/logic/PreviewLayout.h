// Print preview's arithmetic, apart from its window: where the sheets of
// paper go in the client area for a page count and a zoom, how far the
// zoomed picture scrolls, where the printable area lies on a sheet, and the
// page line of the status bar. Sizes are pixels, paper sizes printer dots.
#pragma once

#include <vector>

#include "framework/core/CString.h"
#include "framework/logic/Geometry.h"

// Zoom is 0 (whole pages) up to this: each step doubles the sheet.
constexpr int kPreviewMaxZoom = 2;
// Pixels around and between the sheets, and the depth of their shadow.
constexpr int kPreviewGap = 8;
constexpr int kPreviewShadow = 3;
// One scroll-bar arrow click, in pixels.
constexpr int kPreviewScrollLine = 16;

struct PreviewPlacement {
    Size client;             // the preview's client area now
    Size scrollBars;         // width of a vertical, height of a horizontal bar
    Size paper;              // the sheet in printer dots
    int slots = 1;           // pages side by side the sheets are sized for
    int sheets = 1;          // sheets drawn (those with something on them)
    int zoom = 0;
    Point scroll = {0, 0};   // scroll position while zoomed
};

// The sheets in client coordinates, left to right; centred where the
// picture fits, else shifted by the scroll position. Zoom is a multiple of
// the whole-page fit, measured without the scroll bars that zooming brings.
std::vector<Rect> PlacePreviewSheets(const PreviewPlacement& p);

// The whole picture's size (sheets and gaps) at scroll position 0.
Size PreviewContentSize(const PreviewPlacement& p);

// A scroll position kept within 0 and the content less one page.
int ClampPreviewScroll(int pos, int content, int page);

enum class PreviewScroll { lineUp, lineDown, pageUp, pageDown, track, top, bottom };

// Where a scroll-bar action takes the position: the bar's range is
// nMin..nMax with a page of nPage, track is the thumb's position.
int PreviewScrollTarget(PreviewScroll action, int pos, int nPage, int nMin,
                        int nMax, int track);

// The printable area on a sheet drawn at `sheet`, for a paper of `paper`
// dots whose printable area of `printable` dots starts at `offset` dots.
Rect MapPrintableArea(const Rect& sheet, Size paper, Point offset, Size printable);

// a * b / c rounded to the nearest, halves away from zero (the system's
// MulDiv); -1 when c is 0.
int ScaleRounded(int a, int b, int c);

// The status line for the sheets shown, from the page description
// "one page\ntwo pages" (formats with %u): "Page 1", or "Pages 1-2".
CString PreviewPageLine(const CString& description, int sheetsShown,
                        unsigned firstPage);
