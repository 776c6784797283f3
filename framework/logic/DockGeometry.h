// The geometry of docking, with no window: the zone around a dock bar where
// a dragged bar docks, which dock bar a drop picks, the outline that follows
// the pointer, and where a bar floated from its dock goes.
#pragma once

#include <vector>

#include "framework/logic/Geometry.h"

enum class DockEdge { Top, Bottom, Left, Right };

// How far from a dock bar a dragged bar's pointer still docks it.
constexpr int kDockZoneDepth = 20;

// The zone of a dock bar (its screen rectangle) along an edge: at least
// kDockZoneDepth deep into the frame and half that out of it.
Rect DockZone(Rect dockBar, DockEdge edge);

struct DockCandidate {
    Rect zone;
    bool allowed = false;  // the dragged bar may dock on it
};

// The candidate whose zone holds the pointer: `current` (where the bar is
// docked, -1 for none) first, then the others in order. -1: it floats.
int ChooseDockBar(const std::vector<DockCandidate>& candidates, int current,
                  Point pointer);

// The outline of a bar of `size` under the pointer, keeping the pointer at
// the same place inside it as it was grabbed (at `grab` inside `from`), as
// far as the new shape allows.
Rect DragOutline(Size size, Point grab, const Rect& from, Point pointer);

// What decides where a docked bar floats when it is double-clicked.
struct FloatRequest {
    Rect docked;             // the docked bar (screen)
    DockEdge edge = DockEdge::Top;
    Size window;             // the floating window it gets
    bool hasLastPlace = false;  // it floated before, with its window at
    Point lastPlace;         // this top-left corner
    Rect avoid;              // the frame's status bar; empty for none
    Rect workArea;           // the screen less the task bar
};

// The top-left corner of the floating window: where it last floated, else
// beside where it was docked, on the side towards the frame's inside.
// Either way it is kept inside the work area and off the status bar.
Point FloatingPlace(const FloatRequest& request);
