#include "import/ShapeTextChunkPlan.h"

#include <cstdint>
#include <cstring>

namespace {

// The byte after the first LF in text[from, to), or 0 when there is none.
size_t AfterLineEnd(const char* text, size_t from, size_t to) {
    const void* found = from < to ? std::memchr(text + from, '\n', to - from) : nullptr;
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text) + 1 : 0;
}

}  // namespace

size_t FirstHeaderLine(const char* text, size_t from, size_t to) {
    for (size_t i = from; i < to;) {
        const void* found = std::memchr(text + i, '[', to - i);
        if (!found) break;
        size_t bracket = static_cast<size_t>(static_cast<const char*>(found) - text);
        if (bracket == 0 || text[bracket - 1] == '\n') return bracket;
        i = bracket + 1;
    }
    return to;
}

std::vector<size_t> PlanShapeTextChunks(const char* text, size_t length, int chunkCount) {
    std::vector<size_t> starts{0};
    if (chunkCount <= 1) return starts;
    // A header this far past the even split point is still worth the
    // uneven chunks: the points before it would be copied instead.
    const size_t headerReach = length / static_cast<size_t>(chunkCount) / 8 + 1;
    for (int i = 1; i < chunkCount; ++i) {
        uint64_t even = static_cast<uint64_t>(length) * static_cast<uint64_t>(i) / static_cast<uint64_t>(chunkCount);
        // The LF that ends the chunk before may not lie ahead of that
        // chunk's own start.
        size_t from = static_cast<size_t>(even) > starts.back() ? static_cast<size_t>(even) : starts.back();
        size_t reach = length - from < headerReach ? length : from + headerReach;
        // A header line whose LF is at from or after it.
        size_t start = FirstHeaderLine(text, from + 1, reach);
        if (start == reach) start = AfterLineEnd(text, from, length);
        if (start == 0) break;
        starts.push_back(start);
    }
    return starts;
}
