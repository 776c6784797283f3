// Code that uses SSE2 is compiled for every x86 processor in functions of
// their own target (KORVEX_SSE2) and chosen at run time with
// ProcessorHasSse2(), so the rest of the program runs on a processor
// without it. KORVEX_SSE2_PATH is 0 where there is no such path to compile.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#define KORVEX_SSE2_PATH 1
#define KORVEX_SSE2 __attribute__((target("sse2")))
#include <emmintrin.h>
#else
#define KORVEX_SSE2_PATH 0
#endif
