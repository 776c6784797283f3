/*
 * Checks the reduction of a page image to the size of a preview sheet, where many dots may share
 * one pixel. A random walk and two fixed lines are inked into a page, and the scaled picture is
 * compared with a slow reference that lists the dots landing on each pixel. Rows and columns are
 * mapped separately, so a pixel's dots are its listed columns crossed with its listed rows.
 */
#include "framework/logic/ScaledPageImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/logic/PageImage.h"

namespace {

// Where the preview's mapping puts a dot: round((dot + offset) * sheet / paper).
int Lands(int dot, int offset, int sheet, int paper) {
    // The sum is made in double before the division, so no fraction is lost, and halves round up.
    // Dot 0 at offset 1, on a sheet of 2 for a paper of 3, gives 0.67 and lands on 1.
    return int(std::floor((double(dot) + offset) * sheet / paper + 0.5));
}

// The picture, pixel by pixel, against the dots: a pixel is ink when a dot
// of ink lands on it; on a sheet larger than the paper, a pixel no dot lands
// on shows the dot before it.
std::string Compare(const PageImage& page, const ScaledPageImage::Geometry& g) {
    ScaledPageImage picture(page, g);
    // This must come first: the positions below are taken relative to Left and Top, and they can't
    // be negative once those equal the landing place of dot 0.
    if (picture.Left() != Lands(0, g.offsetX, g.sheetWidth, g.paperWidth) ||
        picture.Top() != Lands(0, g.offsetY, g.sheetHeight, g.paperHeight))
        return "the printable area starts elsewhere";
    std::vector<int> ownerX(size_t(picture.Width()), -1), ownerY(size_t(picture.Height()), -1);
    std::vector<std::vector<int>> dotsX(ownerX.size()), dotsY(ownerY.size());
    for (int x = 0; x < page.Width(); ++x) {
        int p = Lands(x, g.offsetX, g.sheetWidth, g.paperWidth) - picture.Left();
        // Rounding can put the last dots just past the picture's edge; they have no pixel to be
        // compared with.
        if (p < picture.Width()) dotsX[size_t(p)].push_back(x);
    }
    for (int y = 0; y < page.Height(); ++y) {
        int p = Lands(y, g.offsetY, g.sheetHeight, g.paperHeight) - picture.Top();
        if (p < picture.Height()) dotsY[size_t(p)].push_back(y);
    }
    // Going upwards lets a filled pixel pass its dot on, so a gap of any width is closed. With
    // offset 10, paper 320 and sheet 961, dots 0 and 1 land on 30 and 33, and the two pixels
    // between them show dot 0.
    for (size_t p = 1; p < dotsX.size(); ++p)
        if (dotsX[p].empty() && !dotsX[p - 1].empty()) dotsX[p].push_back(dotsX[p - 1].back());
    for (size_t p = 1; p < dotsY.size(); ++p)
        if (dotsY[p].empty() && !dotsY[p - 1].empty()) dotsY[p].push_back(dotsY[p - 1].back());
    for (int py = 0; py < picture.Height(); ++py)
        for (int px = 0; px < picture.Width(); ++px) {
            bool ink = false;
            // One inked dot is enough, so thin lines must survive the reduction.
            for (int y : dotsY[size_t(py)])
                for (int x : dotsX[size_t(px)]) ink = ink || page.IsInk(x, y);
            if (ink != picture.IsInk(px, py))
                return "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") " +
                       (ink ? "lost its ink" : "has ink of no dot");
        }
    return "";
}

void Walk(PageImage* page, int points, int reach, uint32_t seed) {
    Point at = {page->Width() / 2, page->Height() / 2};
    for (int i = 0; i < points; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Both steps come from one state, using different bits, and range from -reach to reach.
        // The shift by 20 leaves 4096 values, so reach has to stay well below 2048.
        Point to = {at.x + int((seed >> 8) % uint32_t(2 * reach + 1)) - reach,
                        at.y + int((seed >> 20) % uint32_t(2 * reach + 1)) - reach};
        page->Segment(at, to);
        at = to;
    }
}

TEST(ScaledPageImage, EveryPixelShowsTheInkOfTheDotsLandingOnIt) {
    struct Case {
        const char* name;
        int width, height;  // the page image
        ScaledPageImage::Geometry geometry;
    } cases[] = {
        {"A4 at 300 dpi on a small sheet", 2479, 3508, {2480, 3508, 0, 0, 300, 424}},
        {"printable area inset, whole preview", 2360, 3390, {2480, 3508, 60, 59, 411, 581}},
        {"zoomed in, still smaller", 700, 900, {760, 960, 30, 30, 601, 759}},
        {"sheet larger than the paper", 300, 200, {320, 220, 10, 10, 961, 661}},
        {"one dot wide", 1, 600, {3, 600, 1, 0, 2, 300}},
        {"the sheet one pixel", 40, 40, {40, 40, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        PageImage page(c.width, c.height);
        Walk(&page, 3000, 40, 7);
        // Lines leave out their end point, so the diagonal misses the bottom right dot. The next
        // line ends one row below the page and thereby inks the last column down to its last row.
        page.Segment({0, 0}, {c.width - 1, c.height - 1});
        page.Segment({c.width - 1, 0}, {c.width - 1, c.height});  // the last column
        EXPECT_EQ(Compare(page, c.geometry), "") << c.name;
    }
}

TEST(ScaledPageImage, BlankAndEmptyPages) {
    PageImage blank(600, 800);
    ScaledPageImage picture(blank, {600, 800, 0, 0, 150, 200});
    EXPECT_EQ(picture.Width(), 150);
    EXPECT_EQ(picture.Height(), 200);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) ASSERT_FALSE(picture.IsInk(x, y));
    // A sheet without size must give an empty picture, although the page itself has dots.
    ScaledPageImage none(blank, {600, 800, 0, 0, 0, 0});
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.Height(), 0);
}

}  // namespace
