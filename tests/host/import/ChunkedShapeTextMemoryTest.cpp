// Running out of memory during a parse in chunks on several threads: every
// allocation is made to fail in turn, whichever thread makes it. The parse
// then raises CMemoryException on the calling thread and leaves the
// caller's shapes as they were, or, where only a thread could not be
// started or the pieces' storage not be reserved (the text is then parsed
// in one piece), gives the whole result. A binary of its own, because it replaces
// the global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "framework/core/CMemoryException.h"
#include "import/CChunkedShapeTextParser.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {
// When armed, the allocation after this many more fails.
std::atomic<long> g_allocationsBeforeFailure{-1};
}  // namespace

// GCC takes free() in a replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    long left = g_allocationsBeforeFailure.load();
    while (left >= 0 && !g_allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Shapes = std::vector<ReferenceShape>;

TEST(ChunkedShapeTextMemory, EveryFailedAllocationLeavesTheShapes) {
    // Sections cut at headers and in the middle, and points ahead of the
    // first header, so that the join copies as well as moves.
    std::string text;
    for (int i = 0; i < 150; ++i) text += std::to_string(i) + ",1,2\r\n";
    for (int s = 0; s < 4; ++s) {
        text += "[section " + std::to_string(s) + " with a name too long to be stored inline]\r\n";
        for (int i = 0; i < 150 * (s + 1); ++i) text += std::to_string(i) + "," + std::to_string(-i) + ",7\r\n";
    }
    const Shapes expected = ParseText(text);
    CShapeTextParser parser(nullptr);

    CShapeArray shapes;
    shapes.SetSize(1);
    shapes.ElementAt(0).m_name = "the user's drawing, kept whatever happens";
    CPoint3D p(1, 2, 3);
    shapes.ElementAt(0).Add(p);
    const Shapes before = ToReference(shapes);

    long failures = 0, successes = 0;
    for (long n = 0; successes < 3 && n < 20000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
        text.copy(buffer.get(), text.size());
        buffer[text.size()] = '\0';
        bool succeeded = false;
        g_allocationsBeforeFailure = n;
        try {
            CChunkedShapeTextParser(parser).Parse(buffer.get(), text.size(), shapes, 6, 6);
            succeeded = true;
        } catch (const CMemoryException&) {
            ++failures;
        }
        // Past the last allocation nothing failed: three such runs end it.
        if (g_allocationsBeforeFailure.exchange(-1) >= 0 && succeeded) ++successes;
        ASSERT_EQ(ToReference(shapes), succeeded ? expected : before);
        if (succeeded) {
            shapes.RemoveAll();
            shapes.SetSize(1);
            shapes.ElementAt(0).m_name = "the user's drawing, kept whatever happens";
            shapes.ElementAt(0).Add(p);
        }
    }
    EXPECT_EQ(successes, 3);
    // The plan, the pieces, each piece's shapes, points and names, the join.
    EXPECT_GE(failures, 20);
}

}  // namespace
