#include "framework/logic/PreviewLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const Size kA4 = {2480, 3508};  // dots at 300 dpi

std::string Str(const std::vector<Rect>& rects) {
    std::string out;
    for (const Rect& r : rects)
        out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) +
               "," + std::to_string(r.right) + "," + std::to_string(r.bottom) +
               ")";
    return out;
}

}  // namespace

TEST(PreviewLayout, SheetsPlacedForPagesAndZoom) {
    struct Row {
        const char* name;
        PreviewPlacement in;
        const char* sheets;
    };
    const Row rows[] = {
        // 600 - 16 = 584 high slot: the height limits, 413 x 584, centred.
        {"one page", {{800, 600}, {16, 16}, kA4, 1, 1, 0, {0, 0}},
         "(193,8,606,592)"},
        // Two slots of (800 - 24) / 2 = 388 wide: the width limits.
        {"two pages", {{800, 600}, {16, 16}, kA4, 2, 2, 0, {0, 0}},
         "(8,25,396,574)(404,25,792,574)"},
        {"two-page size, one sheet, centred",
         {{800, 600}, {16, 16}, kA4, 2, 1, 0, {0, 0}}, "(206,25,594,574)"},
        // Zoomed: twice the fit of a client with the bars added back
        // (816 x 616: 600 high slot, 424 x 600 at fit), scrolled.
        {"zoom 1, top left", {{800, 600}, {16, 16}, kA4, 1, 1, 1, {0, 0}},
         "(8,8,856,1208)"},
        {"zoom 1, scrolled", {{800, 600}, {16, 16}, kA4, 1, 1, 1, {50, 300}},
         "(-42,-292,806,908)"},
        {"zoom 2", {{800, 600}, {16, 16}, kA4, 1, 1, 2, {0, 0}},
         "(8,8,1705,2408)"},
        // A landscape sheet in a tall window: the width limits.
        {"landscape", {{400, 900}, {16, 16}, {3508, 2480}, 1, 1, 0, {0, 0}},
         "(8,314,392,585)"},
        // No room left: one-pixel sheets from the top left, never empty.
        {"tiny window", {{10, 10}, {16, 16}, kA4, 2, 2, 0, {0, 0}},
         "(8,8,9,9)(17,8,18,9)"},
        // A device without a paper size counts as a square dot.
        {"no paper size", {{800, 600}, {16, 16}, {0, 0}, 1, 1, 0, {0, 0}},
         "(108,8,692,592)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Str(PlacePreviewSheets(row.in)), row.sheets);
    }
}

TEST(PreviewLayout, ContentAndScrollLimits) {
    PreviewPlacement zoomed = {{800, 600}, {16, 16}, kA4, 1, 1, 1, {0, 0}};
    Size content = PreviewContentSize(zoomed);
    EXPECT_EQ(content.cx, 848 + 16);
    EXPECT_EQ(content.cy, 1200 + 16);

    struct Clamp { int pos, content, page, expected; };
    const Clamp clamps[] = {
        {-5, 864, 800, 0}, {30, 864, 800, 30}, {100, 864, 800, 64},
        {10, 500, 800, 0},
    };
    for (const Clamp& c : clamps)
        EXPECT_EQ(ClampPreviewScroll(c.pos, c.content, c.page), c.expected)
            << c.pos << " in " << c.content << " by " << c.page;

    struct Step { PreviewScroll action; int pos, track, expected; };
    // A range of 0..1199 with a page of 600: the last position is 600.
    const Step steps[] = {
        {PreviewScroll::lineDown, 0, 0, 16},
        {PreviewScroll::lineUp, 10, 0, 0},
        {PreviewScroll::pageDown, 100, 0, 600},
        {PreviewScroll::pageUp, 500, 0, 0},
        {PreviewScroll::track, 0, 321, 321},
        {PreviewScroll::track, 0, 900, 600},
        {PreviewScroll::top, 300, 0, 0},
        {PreviewScroll::bottom, 0, 0, 600},
    };
    for (const Step& s : steps)
        EXPECT_EQ(PreviewScrollTarget(s.action, s.pos, 600, 0, 1199, s.track),
                  s.expected)
            << int(s.action) << " from " << s.pos;
}

TEST(PreviewLayout, PrintableAreaOnTheSheet) {
    struct Row {
        Rect sheet;
        Size paper;
        Point offset;
        Size printable;
        Rect expected;
    };
    const Row rows[] = {
        // A4 with a 50-dot margin, on a sheet of a fifth of its size.
        {{10, 20, 506, 722}, kA4, {50, 50}, {2380, 3408}, {20, 30, 496, 712}},
        {{0, 0, 100, 100}, {100, 100}, {0, 0}, {100, 100}, {0, 0, 100, 100}},
        // Halves round away from zero, as the system's MulDiv does.
        {{0, 0, 3, 3}, {2, 2}, {1, 1}, {0, 0}, {2, 2, 2, 2}},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(MapPrintableArea(r.sheet, r.paper, r.offset, r.printable) ==
                    r.expected)
            << r.sheet.left << "," << r.sheet.top;

    struct Scale { int a, b, c, expected; };
    const Scale scales[] = {
        {5, 3, 2, 8}, {-5, 3, 2, -8}, {5, -3, -2, 8}, {7, 1, 0, -1},
        {2000000000, 3, 4, 1500000000}, {1, 1, 3, 0},
    };
    for (const Scale& s : scales)
        EXPECT_EQ(ScaleRounded(s.a, s.b, s.c), s.expected)
            << s.a << "*" << s.b << "/" << s.c;
}

TEST(PreviewLayout, PageLine) {
    struct Row { const char* desc; int sheets; unsigned page; const char* line; };
    const Row rows[] = {
        {"Page %u\nPages %u-%u", 1, 1, "Page 1"},
        {"Page %u\nPages %u-%u", 2, 1, "Pages 1-2"},
        {"Page %u\nPages %u-%u", 2, 4, "Pages 4-5"},
        {"Page %u", 2, 3, "Page 3"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(static_cast<const char*>(PreviewPageLine(r.desc, r.sheets, r.page)),
                     r.line)
            << r.desc << " " << r.sheets;
}
