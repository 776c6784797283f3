#include "framework/logic/PreviewLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "framework/logic/CommandString.h"

namespace {

Size SheetSizeFor(const PreviewPlacement& p) {
    Size area = p.client;
    if (p.zoom) {
        area.cx += p.scrollBars.cx;
        area.cy += p.scrollBars.cy;
    }
    int slots = std::max(1, p.slots);
    int slotW = std::max(1, (area.cx - kPreviewGap * (slots + 1)) / slots);
    int slotH = std::max(1, area.cy - 2 * kPreviewGap);
    int paperW = std::max(1, p.paper.cx), paperH = std::max(1, p.paper.cy);
    double fit = std::min(double(slotW) / paperW, double(slotH) / paperH);
    double scale = fit * (1 << std::max(0, p.zoom));
    return {std::max(1, int(paperW * scale + 0.5)),
            std::max(1, int(paperH * scale + 0.5))};
}

Size ContentOf(const PreviewPlacement& p, Size sheet) {
    int sheets = std::max(1, p.sheets);
    return {sheets * sheet.cx + (sheets + 1) * kPreviewGap,
            sheet.cy + 2 * kPreviewGap};
}

}  // namespace

std::vector<Rect> PlacePreviewSheets(const PreviewPlacement& p) {
    Size sheet = SheetSizeFor(p);
    Size content = ContentOf(p, sheet);
    int x0 = content.cx <= p.client.cx ? (p.client.cx - content.cx) / 2
                                       : -p.scroll.x;
    int y0 = content.cy <= p.client.cy ? (p.client.cy - content.cy) / 2
                                       : -p.scroll.y;
    std::vector<Rect> rects;
    for (int i = 0; i < std::max(1, p.sheets); ++i) {
        int left = x0 + kPreviewGap + i * (sheet.cx + kPreviewGap);
        rects.push_back(Rect::At({left, y0 + kPreviewGap}, sheet));
    }
    return rects;
}

Size PreviewContentSize(const PreviewPlacement& p) {
    return ContentOf(p, SheetSizeFor(p));
}

int ClampPreviewScroll(int pos, int content, int page) {
    int maxPos = std::max(0, content - page);
    return std::min(std::max(pos, 0), maxPos);
}

int PreviewScrollTarget(PreviewScroll action, int pos, int nPage, int nMin,
                        int nMax, int track) {
    switch (action) {
    case PreviewScroll::lineUp: pos -= kPreviewScrollLine; break;
    case PreviewScroll::lineDown: pos += kPreviewScrollLine; break;
    case PreviewScroll::pageUp: pos -= nPage; break;
    case PreviewScroll::pageDown: pos += nPage; break;
    case PreviewScroll::track: pos = track; break;
    case PreviewScroll::top: pos = nMin; break;
    case PreviewScroll::bottom: pos = nMax; break;
    }
    // nMax is itself a valid position, hence the + 1: with nMax 999 and a page of 300 the furthest
    // position is 700, which is also where bottom ends up.
    int maxPos = std::max(0, nMax - nPage + 1);
    return std::min(std::max(pos, 0), maxPos);
}

// Computes a * b / c with a 64-bit product, rounding halves away from zero by working on
// magnitudes: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. A zero divisor gives -1.
int ScaleRounded(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t product = int64_t(a) * b;
    bool negative = (product < 0) != (c < 0);
    uint64_t magnitude = uint64_t(product < 0 ? -product : product);
    uint64_t divisor = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
    uint64_t q = (magnitude + divisor / 2) / divisor;
    return negative ? -int(q) : int(q);
}

Rect MapPrintableArea(const Rect& sheet, Size paper, Point offset, Size printable) {
    int pw = sheet.Width(), ph = sheet.Height();
    return {sheet.left + ScaleRounded(offset.x, pw, paper.cx),
            sheet.top + ScaleRounded(offset.y, ph, paper.cy),
            sheet.left + ScaleRounded(offset.x + printable.cx, pw, paper.cx),
            sheet.top + ScaleRounded(offset.y + printable.cy, ph, paper.cy)};
}

CString PreviewPageLine(const CString& description, int sheetsShown,
                        unsigned firstPage) {
    // The same rule as a command's prompt and tooltip: one page before the
    // newline, two after it; a description without a second part has one.
    CommandString parts = SplitCommandString(description);
    const CString& format =
        sheetsShown <= 1 || parts.tip.IsEmpty() ? parts.prompt : parts.tip;
    char line[128];
    // Both page numbers are passed either way; a format that uses one ignores the second. Text
    // beyond 127 characters is cut off.
    std::snprintf(line, sizeof line, format, firstPage, firstPage + 1);
    return CString(line);
}
