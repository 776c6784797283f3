#include "framework/logic/ToolBarLayout.h"

#include <algorithm>
#include <utility>

ToolBarLayout::ToolBarLayout(Size button, std::vector<bool> isSeparator)
    : m_button(button), m_isSeparator(std::move(isSeparator)) {}

Size ToolBarLayout::Arrange(int wrapWidth, bool vertical,
                               std::vector<Rect>* pRects) const {
    std::vector<Rect>& rects = *pRects;
    rects.assign(m_isSeparator.size(), Rect{});
    const int bw = m_button.cx, bh = m_button.cy;
    int x = 0, y = 0, right = 0, bottom = 0;
    bool rowHasButton = false;
    std::vector<size_t> pendingSeparators;  // dropped if the row ends here
    auto dropPending = [&]() {
        for (size_t j : pendingSeparators) rects[j] = Rect{};
        pendingSeparators.clear();
    };
    for (size_t i = 0; i < m_isSeparator.size(); ++i) {
        if (m_isSeparator[i]) {
            if (!rowHasButton) continue;  // never at the start of a row
            rects[i] = vertical ? Rect{0, y, bw, y + kSeparatorWidth}
                                : Rect{x, y, x + kSeparatorWidth, y + bh};
            (vertical ? y : x) += kSeparatorWidth;
            pendingSeparators.push_back(i);
            continue;
        }
        if (!vertical && rowHasButton && x > wrapWidth - bw) {
            dropPending();
            x = 0;
            y += bh;
        }
        pendingSeparators.clear();
        rects[i] = Rect{x, y, x + bw, y + bh};
        if (vertical)
            y += bh;
        else
            x += bw;
        right = std::max(right, rects[i].right);
        bottom = std::max(bottom, rects[i].bottom);
        rowHasButton = true;
    }
    dropPending();  // nothing ends a row or column with a gap
    return Size{right, bottom};
}

int ToolBarLayout::WrapWidthFor(int length, bool byHeight) const {
    std::vector<Rect> rects;
    Arrange(kOneRow, false, &rects);
    std::vector<int> widths;
    for (size_t i = 0; i < rects.size(); ++i)
        if (!m_isSeparator[i]) widths.push_back(rects[i].right);
    if (widths.empty()) return kOneRow;
    int best = -1;
    Size bestSize;
    for (int w : widths) {
        Size s = Arrange(w, false, &rects);
        bool fits = byHeight ? s.cy <= length : s.cx <= length;
        if (!fits) continue;
        bool better = best < 0 ||
                      (byHeight ? (s.cy > bestSize.cy ||
                                   (s.cy == bestSize.cy && s.cx < bestSize.cx))
                                : s.cx > bestSize.cx);
        if (better) {
            best = w;
            bestSize = s;
        }
    }
    if (best >= 0) return best;
    return byHeight ? widths.back() : widths.front();
}

int ToolBarLayout::RowCount(const std::vector<Rect>& rects) const {
    int rows = 0, lastTop = -1;
    for (size_t i = 0; i < rects.size() && i < m_isSeparator.size(); ++i) {
        if (m_isSeparator[i] || rects[i].IsEmpty()) continue;
        if (rects[i].top != lastTop) {
            ++rows;
            lastTop = rects[i].top;
        }
    }
    return rows;
}
