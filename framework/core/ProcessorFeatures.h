// What the processor offers beyond the instruction set that the program is
// built for, as far as the portable code chooses between paths by it.
// Windows builds ask the system; the host build knows its own processor.
#pragma once

// True when SSE2 instructions may be used. Asked of the system once; the
// answer holds for the program's life.
bool ProcessorHasSse2();
