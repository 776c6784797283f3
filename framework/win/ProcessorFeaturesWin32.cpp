// The processor's features as Windows reports them.
#include <windows.h>

#include "framework/core/ProcessorFeatures.h"

bool ProcessorHasSse2() {
    static const bool hasSse2 = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
    return hasSse2;
}
