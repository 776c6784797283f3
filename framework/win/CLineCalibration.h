// Whether the framework's own line walker (LineWalker) draws exactly the
// pixels of the system's line drawing on this system. On first use it draws
// a fixed set of segments both ways, with the default pen into one small
// bitmap and with the walker into another: every octant, both end orders,
// lengths 0 to 40 (ties on the half pixel and one-pixel lines among them),
// clipped ends, and long lines from far outside. If a single pixel differs,
// the answer is no for the rest of the run and all lines go through GDI.
// The calibration takes some tens of milliseconds; a program starts it on a
// thread of its own once it has shown itself, so that its first large
// drawing does not wait for it.
#pragma once

#include "framework/logic/LineWalker.h"

class CLineCalibration {
public:
    // Calibrates first if no calibration has run (or waits for the one
    // running).
    static bool IsWalkerTrusted();
    // Runs the calibration on a thread of its own unless one has run or
    // was started; returns at once.
    static void StartInBackground();

    // The differing pixels of one calibration with the given tie rule (0:
    // the walker matches); the result is kept as the answer of
    // IsWalkerTrusted(), also when a calibration started before ends after
    // it. For tests, to force a mismatch.
    static long Calibrate(LineWalker::Ties ties);
};
