/*
 * Checks the tool bar arithmetic on plain rectangles, without a window. Two table-driven tests
 * share one ten-item bar: the first passes a wrap width to Arrange and compares the total size and
 * every item's rectangle, the second asks WrapWidthFor which wrap width suits a given width or
 * height. A last test covers a bar holding nothing but separators.
 */
#include "framework/logic/ToolBarLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// korvex's toolbar: New Open Save | Cut Copy Paste | Print About, 23 x 22.
const std::vector<bool> kItems = {false, false, false, true, false,
                                  false, false, true,  false, false};
// The expected numbers below follow from this size and separators 8 wide: 8 buttons * 23 + 2 * 8 =
// 200 for one row, and 8 * 22 + 2 * 8 = 192 for one column.
const Size kButton{23, 22};

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST(ToolBarLayout, ArrangesRowsColumnsAndWrapsWithoutSeparatorsAtTheEnds) {
    struct Row {
        const char* what;
        int wrap;
        bool vertical;
        Size size;
        int rows;
        std::vector<int> lefts;  // of every item; -1: dropped
        std::vector<int> tops;
    };
    const int one = ToolBarLayout::kOneRow;
    // At wrap 100 the fourth button ends exactly at 77 + 23 = 100 and stays; the next starts row
    // two. At 69 three buttons fill the row, so the separator after them is dropped. At 0 each row
    // still takes one button.
    const Row rows[] = {
        {"one row", one, false, {200, 22}, 1,
         {0, 23, 46, 69, 77, 100, 123, 146, 154, 177}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"one column", one, true, {23, 192}, 10,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 22, 44, 66, 74, 96, 118, 140, 148, 170}},
        {"wrapped at a button's right edge", 100, false, {100, 44}, 2,
         {0, 23, 46, 69, 77, 0, 23, 46, 54, 77}, {0, 0, 0, 0, 0, 22, 22, 22, 22, 22}},
        {"separators dropped at both row ends", 69, false, {69, 66}, 3,
         {0, 23, 46, -1, 0, 23, 46, -1, 0, 23}, {0, 0, 0, -1, 22, 22, 22, -1, 44, 44}},
        {"one button a row", 23, false, {23, 176}, 8,
         {0, 0, 0, -1, 0, 0, 0, -1, 0, 0}, {0, 22, 44, -1, 66, 88, 110, -1, 132, 154}},
        {"narrower than a button", 0, false, {23, 176}, 8,
         {0, 0, 0, -1, 0, 0, 0, -1, 0, 0}, {0, 22, 44, -1, 66, 88, 110, -1, 132, 154}},
    };
    ToolBarLayout layout(kButton, kItems);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<Rect> rects;
        Size size = layout.Arrange(row.wrap, row.vertical, &rects);
        EXPECT_EQ(row.size.cx, size.cx);
        EXPECT_EQ(row.size.cy, size.cy);
        EXPECT_EQ(row.rows, row.vertical ? 10 : layout.RowCount(rects));
        ASSERT_EQ(kItems.size(), rects.size());
        for (size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i) + " " + Describe(rects[i]));
            // A dropped separator keeps its slot as an empty rectangle, so indexes still match
            // kItems.
            if (row.lefts[i] < 0) {
                EXPECT_TRUE(rects[i].IsEmpty());
                continue;
            }
            EXPECT_EQ(row.lefts[i], rects[i].left);
            EXPECT_EQ(row.tops[i], rects[i].top);
            // A separator is thin only along the bar's direction; across it, it spans a full
            // button.
            int length = kItems[i] ? ToolBarLayout::kSeparatorWidth : 0;
            EXPECT_EQ(kItems[i] && !row.vertical ? length : kButton.cx, rects[i].Width());
            EXPECT_EQ(kItems[i] && row.vertical ? length : kButton.cy, rects[i].Height());
        }
    }
}

TEST(ToolBarLayout, PicksTheFloatingShapeForAWidthOrAHeight) {
    struct Row {
        const char* what;
        int length;
        // When true, length is a height: 50 holds two rows of 22, and 100 is the narrowest width
        // giving two.
        bool byHeight;
        int wrap;
    };
    // Answers are the width the rows really use: at 199 the last button wraps, leaving 200 - 23 =
    // 177. Lengths too small for any layout get the nearest one, a single column or a single row.
    const Row rows[] = {
        {"wide enough for one row", 500, false, 200},
        {"exactly one row", 200, false, 200},
        {"a pixel short of one row", 199, false, 177},
        {"the widest that fits", 150, false, 146},
        {"narrower than a button", 10, false, 23},
        {"two rows high: the narrowest of them", 50, true, 100},
        {"three rows high", 66, true, 69},
        {"taller than one column", 300, true, 23},
        {"lower than one row", 10, true, 200},
    };
    ToolBarLayout layout(kButton, kItems);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.wrap, layout.WrapWidthFor(row.length, row.byHeight));
    }
}

TEST(ToolBarLayout, AnEmptyBarTakesNoRoom) {
    // With no button between them both separators are dropped, leaving no rows, and the wrap width
    // falls back to kOneRow.
    ToolBarLayout layout(kButton, {true, true});
    std::vector<Rect> rects;
    Size size = layout.Arrange(ToolBarLayout::kOneRow, false, &rects);
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);
    EXPECT_EQ(0, layout.RowCount(rects));
    EXPECT_EQ(ToolBarLayout::kOneRow, layout.WrapWidthFor(100, false));
}

}  // namespace
