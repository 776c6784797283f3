// Which way a DC's lines go, decided from the DC's state when the first
// line after a change of that state comes. Every way gives the pixels the
// system's own single calls would give; the faster ones only where that
// holds:
//   direct      each MoveTo and LineTo goes to the system as it is;
//   batched     runs of connected points go to the system as one polyline
//               (a one-pixel solid pen and a raster operation for which a
//               pixel painted twice is a pixel painted once);
//   walked      the framework's walker (LineWalker) draws into the bitmap
//               the DC draws on (a solid one-pixel pen of a plain colour,
//               R2_COPYPEN, pixels as units, a clip of one rectangle, and a
//               walker that passed its calibration);
//   inkBatched  runs of points go to a printer page's ink sink;
//   inked       each segment goes to an ink sink that walks it itself.
#pragma once

#include <cstdint>

#include "framework/logic/InkSink.h"
#include "framework/logic/LineBatcher.h"

enum class LineRoute : uint8_t { direct, batched, walked, inkBatched, inked };

// What the clip region is, as far as the lines are concerned.
enum class ClipShape : uint8_t { unknown, empty, rectangle, region };

// The DC's state as the choice needs it.
struct LineDeviceState {
    bool recordsEverything = false;  // a metafile: every call is kept as made
    // A solid pen whose lines are exactly the pixels between their ends.
    bool onePixelSolidPen = false;
    // A solid cosmetic pen of at most one pixel in a plain RGB colour.
    bool plainPenColour = false;
    uint32_t penRgb = 0;  // 0xRRGGBB
    bool paintsIdempotently = false;
    bool copyPen = false;
    // MM_TEXT, no world transform, no mirrored layout: a unit is a pixel.
    bool pixelUnits = false;
    // The window origin is the viewport origin: logical is device.
    bool originsAgree = false;
    ClipShape clip = ClipShape::unknown;
    Rect clipBox = {0, 0, 0, 0};
    bool hasWalkerTarget = false;
    // Asked last, and only where the walker would draw: it may calibrate.
    bool (*walkerTrusted)() = nullptr;
};

struct LineRouteChoice {
    LineRoute route = LineRoute::direct;
    // For the batched routes: segments wholly beyond one edge are left out.
    Rect cull = LineBatcher::kNoCull;
    // For the batched routes: a step on in the same direction joins the last.
    bool joinRuns = false;
};

// ink: the page's ink sink of a printer DC, or nullptr. Asking may fix its
// ink (InkSink::TakeInk) when every other condition for it holds.
LineRouteChoice ChooseLineRoute(const LineDeviceState& state, InkSink* ink);
