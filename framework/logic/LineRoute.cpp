/*
 * Tries the ink sink, then the walker, then batching, and leaves lines direct when recording, the
 * pen or the raster operation rules those out.
 */
#include "framework/logic/LineRoute.h"

namespace {

bool WalkerTrusted(const LineDeviceState& s) { return s.walkerTrusted && s.walkerTrusted(); }

// Only where a logical unit is a pixel does the clip box say exactly which
// pixels a segment may touch.
Rect CullBox(const LineDeviceState& s) {
    // Segments wholly beyond one edge of this box are dropped, but one from (-5, -5) to (5, 5)
    // still passes.
    if (s.clip == ClipShape::empty) return {0, 0, 0, 0};
    if (s.clip == ClipShape::unknown) return LineBatcher::kNoCull;
    return s.clipBox;
}

bool TakesInk(const LineDeviceState& s, InkSink* ink) {
    // TakeInk stays last because its first call fixes the page's colour, which a pen failing
    // another test must not do.
    return ink && s.clip == ClipShape::rectangle && s.copyPen && s.plainPenColour &&
           s.originsAgree && WalkerTrusted(s) && ink->TakeInk(s.penRgb);
}

bool Walks(const LineDeviceState& s) {
    return s.clip == ClipShape::rectangle && s.hasWalkerTarget && s.copyPen &&
           s.plainPenColour && WalkerTrusted(s);
}

}  // namespace

LineRouteChoice ChooseLineRoute(const LineDeviceState& s, InkSink* ink) {
    LineRouteChoice choice;
    if (s.recordsEverything || !s.onePixelSolidPen || !s.paintsIdempotently) return choice;
    if (s.pixelUnits) {
        choice.cull = CullBox(s);
        choice.joinRuns = true;
        if (TakesInk(s, ink)) {
            choice.route = ink->TakesSegments(choice.cull) ? LineRoute::inked : LineRoute::inkBatched;
            return choice;
        }
        if (Walks(s)) {
            choice.route = LineRoute::walked;
            return choice;
        }
    }
    // Without pixel units, cull and joinRuns still hold their defaults here.
    choice.route = LineRoute::batched;
    return choice;
}
