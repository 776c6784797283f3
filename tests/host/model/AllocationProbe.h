// Records the largest single allocation made through operator new while a
// probe is alive, so tests can show that reading a small file never asks
// for memory out of proportion to it.
#pragma once

#include <cstddef>

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    size_t Largest() const;
};
