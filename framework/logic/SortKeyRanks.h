// The ranks of byte strings (the system's sort keys) in byte order: the
// lowest is 0, equal keys share a rank, and the ranks are dense. A shorter
// key that is the start of a longer one sorts first.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/logic/PackedStrings.h"

std::vector<int> SortKeyRanks(const PackedStrings<uint8_t>& keys);
