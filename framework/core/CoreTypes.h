// The few plain types the portable framework shares with the Win32 layer.
// UINT is declared exactly as the Windows headers declare it, so both may
// appear in one translation unit.
#pragma once

#include <cstddef>
#include <cstdint>

typedef unsigned int UINT;

#include <cassert>
#ifndef ASSERT
#define ASSERT(f) assert(f)
#endif
#ifndef VERIFY
#define VERIFY(f) ((void)(f))
#endif
