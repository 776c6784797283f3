/*
 * Computes docking and floating places from rectangles alone, with no state kept between calls.
 * DockZone makes zones of the kind that ChooseDockBar tests against the pointer, and DragOutline
 * places the dragged shape. FloatingPlace picks a starting corner, pulls it into the work area,
 * then moves it off the avoided rectangle, checking the work area again.
 */
#include "framework/logic/DockGeometry.h"

#include <algorithm>

Rect DockZone(Rect zone, DockEdge edge) {
    const int depth = kDockZoneDepth, outside = kDockZoneDepth / 2;
    switch (edge) {
    case DockEdge::Top:
        // The depth is made up before the outer part is added: an empty top dock at y = 100 grows
        // to 100..120 and then to 90..120.
        if (zone.Height() < depth) zone.bottom = zone.top + depth;
        zone.top -= outside;
        break;
    case DockEdge::Bottom:
        if (zone.Height() < depth) zone.top = zone.bottom - depth;
        zone.bottom += outside;
        break;
    case DockEdge::Left:
        if (zone.Width() < depth) zone.right = zone.left + depth;
        zone.left -= outside;
        break;
    case DockEdge::Right:
        if (zone.Width() < depth) zone.left = zone.right - depth;
        zone.right += outside;
        break;
    }
    return zone;
}

int ChooseDockBar(const std::vector<DockCandidate>& candidates, int current,
                  Point pointer) {
    // The range check lets current be -1, or an index past the end, without reading the list.
    auto takes = [&](int i) {
        return i >= 0 && i < static_cast<int>(candidates.size()) &&
               candidates[i].allowed && candidates[i].zone.Contains(pointer);
    };
    // Where zones overlap, this keeps the bar on its present dock instead of letting list order
    // move it.
    if (takes(current)) return current;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
        if (takes(i)) return i;
    return -1;
}

Rect DragOutline(Size size, Point grab, const Rect& from, Point pt) {
    int w = from.Width(), h = from.Height();
    // Scaled to a narrower shape: grabbed at 150 of 300, a bar that becomes 100 wide is held at
    // 50. The test for a positive width avoids a division by zero.
    int gx = w > 0 ? grab.x * size.cx / w : 0;
    int gy = h > 0 ? grab.y * size.cy / h : 0;
    // A shape at least as wide has room for the original offset, so that is kept unscaled.
    if (size.cx >= w) gx = grab.x;
    if (size.cy >= h) gy = grab.y;
    // Keeps the pointer on a pixel of the outline, the last being size - 1; a size of zero gives
    // offset 0.
    gx = std::clamp(gx, 0, size.cx > 0 ? size.cx - 1 : 0);
    gy = std::clamp(gy, 0, size.cy > 0 ? size.cy - 1 : 0);
    return Rect::At(Point{pt.x - gx, pt.y - gy}, size);
}

namespace {

Point BesideTheDock(const FloatRequest& r) {
    switch (r.edge) {
    case DockEdge::Top: return Point{r.docked.left, r.docked.bottom};
    // The window's own height is taken off, so that its bottom edge touches the top of the docked
    // bar.
    case DockEdge::Bottom: return Point{r.docked.left, r.docked.top - r.window.cy};
    case DockEdge::Left: return Point{r.docked.right, r.docked.top};
    case DockEdge::Right: return Point{r.docked.left - r.window.cx, r.docked.top};
    }
    return Point{r.docked.left, r.docked.top};
}

// Moves `at` as little as possible so that a window of `size` lies inside
// `area`; a window larger than the area keeps its top-left corner inside.
Point KeepInside(Point at, Size size, const Rect& area) {
    // The left edge is applied last and so wins: a window 1000 wide in an area from 0 to 800 gets
    // min(x, -200), then 0.
    at.x = std::max(std::min(at.x, area.right - size.cx), area.left);
    at.y = std::max(std::min(at.y, area.bottom - size.cy), area.top);
    return at;
}

bool Fits(Point at, Size size, const Rect& area) {
    return at.x >= area.left && at.y >= area.top && at.x + size.cx <= area.right &&
           at.y + size.cy <= area.bottom;
}

}  // namespace

Point FloatingPlace(const FloatRequest& r) {
    Point at = r.hasLastPlace ? r.lastPlace : BesideTheDock(r);
    if (!r.workArea.IsEmpty()) at = KeepInside(at, r.window, r.workArea);
    // An empty avoid rectangle intersects nothing, so without a status bar the place is final
    // here.
    if (!Rect::At(at, r.window).Intersects(r.avoid)) return at;
    // Off the status bar: above it, else below it, whichever stays on screen.
    Point above{at.x, r.avoid.top - r.window.cy};
    Point below{at.x, r.avoid.bottom};
    // With no work area there is nothing to test against, so above is taken as it is.
    if (r.workArea.IsEmpty() || Fits(above, r.window, r.workArea)) return above;
    if (Fits(below, r.window, r.workArea)) return below;
    // Neither place fits, so staying on screen comes before clearing the status bar.
    return KeepInside(above, r.window, r.workArea);
}
