// The host build's processor: SSE2 belongs to every x86-64 processor; a
// 32-bit x86 one is asked through CPUID; other processors have none.
#include "framework/core/ProcessorFeatures.h"

bool ProcessorHasSse2() {
#if defined(__x86_64__) || defined(_M_X64)
    return true;
#elif defined(__i386__)
    static const bool hasSse2 = __builtin_cpu_supports("sse2");
    return hasSse2;
#else
    return false;
#endif
}
