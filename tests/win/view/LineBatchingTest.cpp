// CDC collects MoveTo/LineTo and draws runs as PolylineTo, leaving out
// segments it can prove invisible. Every case here draws the same calls
// once through CDC and once as plain GDI calls on a second canvas; pixels,
// the positions MoveTo reports and the final current position must agree.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/win/CDC.h"
#include "framework/win/HandleOwners.h"
#include "tests/win/view/PixelCanvas.h"

namespace {

// One drawing call. A line starts at the current position and ends at (x, y); a fill has its top
// left corner there.
struct Op {
    enum Kind { move, line, fill } kind;
    int x, y;
};

using Setup = std::function<void(HDC)>;
// A pen for a case's drawing, made once for each canvas.
using MakePen = HPEN (*)();

// A random walk of steps up to `step` starting at (x, y), as LineTo calls.
std::vector<Op> Walk(uint32_t seed, int count, int x, int y, int step) {
    std::vector<Op> ops = {{Op::move, x, y}};
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same walk on each run. The low 8 bits,
        // which vary least in such a generator, are dropped. For step 4 the remainder is 0 to 8,
        // giving moves of -4 to 4.
        seed = seed * 1664525u + 1013904223u;
        x += int((seed >> 8) % (2 * step + 1)) - step;
        seed = seed * 1664525u + 1013904223u;
        y += int((seed >> 8) % (2 * step + 1)) - step;
        ops.push_back({Op::line, x, y});
    }
    return ops;
}

// Joins the parts unchanged. A part from Walk() or Rays() opens with its own move, so no line
// links it to the part before.
std::vector<Op> Concat(std::vector<std::vector<Op>> parts) {
    std::vector<Op> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Runs in one direction, in every octant and on every axis: a/b steps with
// ties between two pixels, then a reversal.
std::vector<Op> Rays() {
    std::vector<Op> ops;
    const int dirs[][2] = {{2, 1},  {1, 2},  {-1, 2}, {-2, 1}, {-2, -1},
                           {-1, -2}, {1, -2}, {2, -1}, {3, 0},  {0, 3},
                           {-3, 0}, {0, -3}, {1, 1},  {-1, 1}, {4, 3}};
    int cx = 60;
    for (const auto& d : dirs) {
        ops.push_back({Op::move, cx, 60});
        int x = cx, y = 60;
        // Steps grow from 1 to 5 times the direction. For {2, 1} from (60, 60) the ends are (62,
        // 61), (66, 63), (72, 66), (80, 70) and (90, 75); the line back then stops at (76, 68),
        // short of the start.
        for (int k = 1; k <= 5; ++k) {
            x += d[0] * k;
            y += d[1] * k;
            ops.push_back({Op::line, x, y});
        }
        ops.push_back({Op::line, x - d[0] * 7, y - d[1] * 7});  // back
        cx += 5;
    }
    return ops;
}

// One drawing and the DC state it runs under; pen and setup are applied to both canvases alike.
struct Case {
    const char* name;
    std::vector<Op> ops;
    Setup setup;
    MakePen pen = nullptr;  // nullptr: the DC's default pen
};

// Stands in where nothing is to be set, because calling an empty std::function would throw.
void NoSetup(HDC) {}

std::vector<Case> Cases() {
    auto clipped = [](HDC dc) { IntersectClipRect(dc, 20, 30, 140, 100); };
    auto shifted = [](HDC dc) { SetWindowOrgEx(dc, -15, 25, nullptr); };
    auto scaled = [](HDC dc) {
        // The mode has to be set first, as the extents are ignored in the fixed mapping modes.
        // About 22 logical units then fall on one pixel (2480 / 113), so many short segments
        // shrink to a single pixel or less.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 2480, 3508, nullptr);
        SetViewportExtEx(dc, 113, 160, nullptr);
        SetWindowOrgEx(dc, -120, -100, nullptr);
    };
    // Inverting a pixel twice restores it, so a pixel drawn once too often shows as a difference.
    auto inverting = [](HDC dc) { SetROP2(dc, R2_NOT); };
    auto widePen = [] { return CreatePen(PS_SOLID, 3, RGB(200, 0, 0)); };
    auto dashed = [] { return CreatePen(PS_DOT, 0, RGB(0, 0, 200)); };
    auto colour = [] { return CreatePen(PS_SOLID, 1, RGB(0, 128, 0)); };
    // Set on the DC before the wrapper is attached. That case begins with a line and no move, so
    // the line has to start from (77, 33).
    auto earlierPosition = [](HDC dc) { MoveToEx(dc, 77, 33, nullptr); };
    // Coordinates go well past 16 bits. The last segment has both ends outside the 160 x 120
    // canvas and still crosses it, so looking at the ends alone would wrongly drop it.
    std::vector<Op> farOut = {{Op::move, -100000, 50}, {Op::line, -90000, 60},
                           {Op::line, -5, 70},      {Op::line, 90, 80},
                           {Op::line, 100000, 80},  {Op::line, 200000, 10},
                           {Op::line, 100, -70000}, {Op::line, 80, -500},
                           {Op::line, 80, 40},      {Op::line, 80, 90000},
                           {Op::line, 10, 90000},   {Op::line, 10, 95},
                           {Op::move, -20, -20},    {Op::line, 170, 130}};
    std::vector<Op> zero = {{Op::move, 30, 30}, {Op::line, 30, 30},
                            {Op::line, 50, 40}, {Op::line, 50, 40},
                            {Op::line, 50, 40}, {Op::line, 70, 30},
                            {Op::move, 70, 30}, {Op::line, 90, 90}};
    // The first fill covers part of the first line, so drawing them in the wrong order changes
    // pixels. The closing move leaves a final position that is not the end of a line.
    std::vector<Op> mixed = {{Op::move, 10, 10}, {Op::line, 100, 60},
                             {Op::fill, 40, 20},  {Op::line, 20, 100},
                             {Op::line, 140, 5},  {Op::fill, 120, 80},
                             {Op::move, 5, 115}};
    std::vector<Op> walk = Walk(7, 6000, 80, 60, 4);
    // The second walk cannot reach the window: 3000 steps of at most 9 cover 27000 of the 40000
    // pixels. The fourth likewise stays far below it, and the last line comes back in from there.
    std::vector<Op> inOut = Concat({Walk(11, 300, 80, 60, 6),
                                    Walk(12, 3000, -40000, 60, 9),
                                    Walk(13, 300, 60, 50, 6),
                                    Walk(14, 3000, 400, 90000, 9),
                                    {{Op::line, 30, 30}}});
    return {
        {"random walk beyond one run's capacity", walk, NoSetup},
        {"runs in one direction, every octant", Rays(), NoSetup},
        {"segments of no length", zero, NoSetup},
        {"segments far outside every edge", farOut, NoSetup},
        {"walks leaving and entering the window", inOut, NoSetup},
        {"clip rectangle", Concat({farOut, Walk(3, 2000, 80, 60, 9)}), clipped},
        {"window origin moved", Concat({farOut, walk}), shifted},
        {"printer dots mapped onto a page", Concat({Rays(), farOut}), scaled},
        {"inverting raster operation", Concat({walk, Rays()}), inverting},
        {"wide pen", Concat({Rays(), zero, farOut}), NoSetup, widePen},
        {"dotted pen", Concat({Rays(), zero}), NoSetup, dashed},
        {"coloured pen from an earlier position",
         Concat({{{Op::line, 10, 100}}, Rays()}), earlierPosition, colour},
        {"other drawing between the lines", mixed, NoSetup},
        {"moves only", {{Op::move, 3, 4}, {Op::move, -8, 9}}, NoSetup},
    };
}

// The right and bottom values serve as width and height, which FillAt() adds to the corner.
const RECT kFill = {0, 0, 30, 25};

RECT FillAt(const Op& op) {
    return {op.x, op.y, op.x + kFill.right, op.y + kFill.bottom};
}

struct Outcome {
    std::vector<POINT> moveResults;
    POINT finalPosition;
};

// The reference drawing: each call goes to GDI at once, in order. MoveToEx hands back the position
// before the move, which is what MoveTo has to report too.
Outcome DrawPlain(HDC dc, const std::vector<Op>& ops) {
    Outcome out;
    for (const Op& op : ops) {
        if (op.kind == Op::move) {
            POINT old;
            MoveToEx(dc, op.x, op.y, &old);
            out.moveResults.push_back(old);
        } else if (op.kind == Op::line) {
            LineTo(dc, op.x, op.y);
        } else {
            RECT r = FillAt(op);
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        }
    }
    GetCurrentPositionEx(dc, &out.finalPosition);
    return out;
}

// The inner scope matters: the position is asked of the wrapper while lines may still be waiting,
// and of the DC only after the wrapper is gone. Both must match plain GDI.
Outcome DrawCollected(HDC hdc, const std::vector<Op>& ops, POINT* reported) {
    Outcome out;
    {
        CDC dc;
        dc.Attach(hdc);
        for (const Op& op : ops) {
            if (op.kind == Op::move)
                out.moveResults.push_back(dc.MoveTo(op.x, op.y));
            else if (op.kind == Op::line)
                dc.LineTo(op.x, op.y);
            else
                dc.FillRect(FillAt(op),
                            static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        }
        *reported = dc.GetCurrentPosition();
    }  // the wrapper's end draws what is left
    GetCurrentPositionEx(hdc, &out.finalPosition);
    return out;
}

std::string Str(POINT p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}  // namespace

TEST(LineBatching, SamePixelsAndPositionsAsPlainGdi) {
    for (const Case& c : Cases()) {
        // Fresh canvases for each case keep clips, mappings and modes from leaking into the next.
        // Destruction runs backwards, so the guards go before the pens and the pens before the
        // canvases.
        CPixelCanvas mine(160, 120), plain(160, 120);
        OwnedPen minePen(c.pen ? c.pen() : nullptr);
        OwnedPen plainPen(c.pen ? c.pen() : nullptr);
        SelectGuard minePenIn(mine.Dc(), minePen.Get());
        SelectGuard plainPenIn(plain.Dc(), plainPen.Get());
        c.setup(mine.Dc());
        c.setup(plain.Dc());
        POINT reported;
        Outcome a = DrawCollected(mine.Dc(), c.ops, &reported);
        Outcome b = DrawPlain(plain.Dc(), c.ops);
        EXPECT_EQ(mine.Difference(plain), "") << c.name;
        // Two blank canvases would agree as well, so the reference must show some ink. The case of
        // two moves draws nothing; its bound of -1 lets a count of 0 pass.
        EXPECT_GT(plain.CountNonWhite(), c.ops.size() > 2 ? 0 : -1) << c.name;
        EXPECT_EQ(Str(a.finalPosition), Str(b.finalPosition)) << c.name;
        EXPECT_EQ(Str(reported), Str(b.finalPosition)) << c.name;
        // Stops the test on a mismatch, because the loop below indexes both lists by the size of
        // the first.
        ASSERT_EQ(a.moveResults.size(), b.moveResults.size()) << c.name;
        for (size_t i = 0; i < a.moveResults.size(); ++i)
            EXPECT_EQ(Str(a.moveResults[i]), Str(b.moveResults[i]))
                << c.name << ", move " << i;
    }
}

// After Flush() the handle taken for a direct call sees every line drawn
// before it.
TEST(LineBatching, DirectUseOfTheHandleComesAfterTheCollectedLines) {
    CPixelCanvas mine(60, 40), plain(60, 40);
    CDC dc;
    dc.Attach(mine.Dc());
    dc.MoveTo(5, 5);
    dc.LineTo(50, 30);
    RECT r = {10, 10, 40, 30};
    // The fill goes straight to the handle. Were the first line still waiting, it would be drawn
    // over the white rectangle instead of being partly wiped by it.
    dc.Flush();
    ::FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    dc.LineTo(5, 35);
    // The second line had no Flush() of its own, so the comparison also requires it to be on the
    // canvas once the wrapper is detached.
    dc.Detach();
    MoveToEx(plain.Dc(), 5, 5, nullptr);
    LineTo(plain.Dc(), 50, 30);
    FillRect(plain.Dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LineTo(plain.Dc(), 5, 35);
    EXPECT_EQ(mine.Difference(plain), "");
}
