// Whether the framework's own line walker (LineRaster) draws exactly the
// pixels of the system's line drawing on this system. On first use it draws
// a fixed set of segments both ways, with the default pen into one small
// bitmap and with the walker into another: every octant, both end orders,
// lengths 0 to 40 (ties on the half pixel and one-pixel lines among them),
// clipped ends, and long lines from far outside. If a single pixel differs,
// the answer is no for the rest of the run and all lines go through GDI.
#pragma once

#include "framework/logic/LineRaster.h"

class CLineCalibration {
public:
    static bool IsWalkerTrusted();

    // The differing pixels of one calibration with the given tie rule (0:
    // the walker matches); the result is kept as the answer of
    // IsWalkerTrusted(). For tests, to force a mismatch.
    static long Calibrate(LineRaster::Ties ties);
};
