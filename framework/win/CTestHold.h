// Named places in long work (a save half-way, a page half-drawn) where the
// program can be made to wait, so that a test can act in the middle of that
// work (end the program, log off, press Cancel) whatever the machine's speed.
//
// Off unless the environment variable KORVEX_TEST_HOLDS names a folder,
// which only a test sets (docs/test-holds.md). Then the place NAME holds
// while a file NAME exists in that folder: on arriving the program writes
// NAME.reached beside it, and goes on once NAME is removed. Without the
// variable, or without the file, a place costs one environment look-up.
#pragma once

#include <functional>

class CTestHold {
public:
    // Waits at the place name while it is held. keepWaiting, if given, runs
    // at once and then every few milliseconds meanwhile (it may answer
    // messages); a false answer ends the wait early.
    static void At(const char* name, const std::function<bool()>& keepWaiting = {});
};
