/*
 * Checks the arithmetic of dragging toolbars with tables of rectangles and points: the zone where
 * a bar snaps to an edge, the dock bar a pointer picks, the outline shown during the drag, and the
 * place of a bar that floats. The tests share only Describe, which prints a computed rectangle
 * when a row fails, so a table can be changed without touching the others. Right and bottom edges
 * are exclusive, which rows such as a pointer at y = 70 rely on.
 */
#include "framework/logic/DockGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST(DockGeometry, ZonesReachIntoTheFrameAndALittleOutOfIt) {
    struct Row {
        const char* what;
        Rect bar;
        DockEdge edge;
        Rect zone;
    };
    // A zone reaches 10 pixels out of the frame and at least 20 into it, measured from the bar's
    // outer edge: an empty top bar at y = 50 gives 40 to 70. A bar deeper than 20 keeps its own
    // inner edge, so the toolbar ending at 80 gives 40 to 80.
    const Row rows[] = {
        {"empty top", {0, 50, 600, 50}, DockEdge::Top, {0, 40, 600, 70}},
        {"top with a toolbar", {0, 50, 600, 80}, DockEdge::Top, {0, 40, 600, 80}},
        {"empty bottom", {0, 400, 600, 400}, DockEdge::Bottom, {0, 380, 600, 410}},
        {"empty left", {10, 80, 10, 400}, DockEdge::Left, {0, 80, 30, 400}},
        {"empty right", {610, 80, 610, 400}, DockEdge::Right, {590, 80, 620, 400}},
        {"right with a column", {580, 80, 610, 400}, DockEdge::Right, {580, 80, 620, 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rect zone = DockZone(row.bar, row.edge);
        EXPECT_EQ(row.zone, zone) << Describe(zone);
    }
}

TEST(DockGeometry, TheDockBarNowHeldIsTriedFirstThenTheOthersInOrder) {
    // The index is the priority, and the overlap is deliberate input: (10, 50) lies in both bar 0
    // and bar 2, so only the order or the current bar can decide between them.
    const std::vector<DockCandidate> bars = {
        {{0, 40, 600, 70}, true},     // top
        {{0, 380, 600, 410}, true},   // bottom
        {{0, 40, 30, 410}, true},     // left, overlapping top and bottom
        {{590, 40, 620, 410}, false}, // right: not allowed
    };
    struct Row {
        const char* what;
        Point pointer;
        int current;
        int chosen;
    };
    // A result of -1 means that the bar floats. As the current index, -1 means not docked, and 7,
    // past the four bars, must be treated the same way instead of being used to index the list.
    const Row rows[] = {
        {"top zone", {300, 50}, -1, 0},
        {"top-left corner: the first in order", {10, 50}, -1, 0},
        {"top-left corner, docked on the left", {10, 50}, 2, 2},
        {"bottom zone while docked on top", {300, 390}, 0, 1},
        {"right zone: not allowed", {600, 200}, -1, -1},
        {"the middle: floats", {300, 200}, 0, -1},
        {"just outside the top zone", {300, 70}, -1, -1},
        {"a current index out of range", {300, 50}, 7, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.chosen, ChooseDockBar(bars, row.current, row.pointer));
    }
}

TEST(DockGeometry, TheOutlineKeepsThePointerWhereItHeldTheBar) {
    const Rect from{100, 100, 300, 130};  // grabbed at (10, 15) inside
    struct Row {
        const char* what;
        Size size;
        Point grab;
        Point pointer;
        Rect outline;
    };
    // An axis is scaled only if the grab would fall outside the new size. For the column, x = 100
    // of 200 becomes 15 of 30 and left is 400 - 15 = 385, while y stays 15. The larger window
    // keeps x = 10, where scaling would give 13. In the last row (199, 29) becomes (19, 9), the
    // last pixel inside 20 by 10.
    const Row rows[] = {
        {"same shape", {200, 30}, {10, 15}, {400, 400}, {390, 385, 590, 415}},
        {"a column: the grab scaled along the width", {30, 200}, {100, 15},
         {400, 400}, {385, 385, 415, 585}},
        {"a larger window keeps the offset", {260, 60}, {10, 15}, {50, 60}, {40, 45, 300, 105}},
        {"a grab past the new edge is clamped", {20, 10}, {199, 29}, {0, 0}, {-19, -9, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rect r = DragOutline(row.size, row.grab, from, row.pointer);
        EXPECT_EQ(row.outline, r) << Describe(r);
    }
}

TEST(DockGeometry, AFloatedBarGoesWhereItLastFloatedOrBesideItsDockOnScreenOffTheStatusBar) {
    const Rect screen{0, 0, 1280, 1024};
    const Rect status{100, 830, 700, 850};
    const Size window{200, 60};
    struct Row {
        const char* what;
        Rect docked;
        DockEdge edge;
        bool hasLast;
        Point last;
        Rect avoid;
        Rect work;
        Point place;
    };
    // The window is 200 by 60. A place that meets the status bar moves up to end at its top: 820
    // becomes 830 - 60 = 770. If that leaves the screen, as 10 - 60 = -50 does, the window goes
    // below the bar instead, at 30.
    const Row rows[] = {
        {"top: below the dock", {100, 150, 700, 180}, DockEdge::Top, false, {}, status, screen, {100, 180}},
        {"bottom: above the dock, off the status bar", {100, 800, 700, 830}, DockEdge::Bottom,
         false, {}, status, screen, {100, 740}},
        {"left: beside the dock", {0, 200, 30, 600}, DockEdge::Left, false, {}, status, screen, {30, 200}},
        {"right, at the screen's edge: inside it", {1250, 200, 1280, 600}, DockEdge::Right,
         false, {}, status, screen, {1050, 200}},
        {"the last place", {100, 150, 700, 180}, DockEdge::Top, true, {400, 300}, status, screen, {400, 300}},
        {"the last place over the status bar: above it", {100, 150, 700, 180}, DockEdge::Top, true,
         {300, 820}, status, screen, {300, 770}},
        {"the last place off the right edge", {100, 150, 700, 180}, DockEdge::Top, true, {1200, 500},
         status, screen, {1080, 500}},
        {"the last place above the screen", {100, 150, 700, 180}, DockEdge::Top, true, {-50, -30},
         status, screen, {0, 0}},
        {"the last place below the work area", {100, 150, 700, 180}, DockEdge::Top, true, {900, 1000},
         status, {0, 0, 1280, 994}, {900, 934}},
        {"a low frame: above its status bar", {100, 150, 700, 180}, DockEdge::Top, false, {},
         {100, 190, 700, 210}, screen, {100, 130}},
        {"no room above the status bar: below it", {100, 0, 700, 20}, DockEdge::Top, false, {},
         {100, 10, 700, 30}, screen, {100, 30}},
        {"no status bar", {100, 800, 700, 830}, DockEdge::Bottom, true, {300, 820}, {}, screen,
         {300, 820}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FloatRequest request;
        request.docked = row.docked;
        request.edge = row.edge;
        request.window = window;
        request.hasLastPlace = row.hasLast;
        request.lastPlace = row.last;
        request.avoid = row.avoid;
        request.workArea = row.work;
        Point at = FloatingPlace(request);
        EXPECT_EQ(row.place.x, at.x);
        EXPECT_EQ(row.place.y, at.y);
        // Checked apart from the expected place, so a new row whose own numbers overlap the status
        // bar fails too.
        Rect placed = Rect::At(at, window);
        EXPECT_FALSE(placed.Intersects(row.avoid)) << Describe(placed);
    }
}

}  // namespace
