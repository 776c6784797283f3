// Where a toolbar's items go: one row wrapped at a width, or one column.
// A separator never starts or ends a row (or column); it is dropped there.
// The floating toolbar's shapes are the wraps at the right edge of each
// button of the single row; WrapWidthFor picks the one for a width or height.
#pragma once

#include <vector>

#include "framework/logic/Geometry.h"

class ToolBarLayout {
public:
    // A wrap width wide enough for every item in one row.
    static constexpr int kOneRow = 0x7FFFFFFF;
    static constexpr int kSeparatorWidth = 8;

    // isSeparator: one entry per item, in order.
    ToolBarLayout(Size button, std::vector<bool> isSeparator);

    // The item rectangles (empty for a dropped separator) and the size they
    // take together.
    Size Arrange(int wrapWidth, bool vertical, std::vector<Rect>* rects) const;
    // The wrap width whose layout fits a width (byHeight false: the widest
    // that is not wider) or a height (the tallest that is not taller, the
    // narrowest of those). When none fits: one button a row for a width,
    // one row for a height.
    int WrapWidthFor(int length, bool byHeight) const;
    // Rows of a layout: distinct tops of its shown buttons.
    int RowCount(const std::vector<Rect>& rects) const;

private:
    Size m_button;
    std::vector<bool> m_isSeparator;
};
