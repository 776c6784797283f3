// Running out of memory during an import: every allocation of the import is
// made to fail in turn. The import then raises CMemoryException and leaves
// the caller's shapes exactly as they were. A binary of its own, because it
// replaces the global operator new.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

#include "framework/core/CMemoryException.h"
#include "import/ImportShapeText.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {
// When armed, the allocation after this many more fails.
long g_allocationsBeforeFailure = -1;
}  // namespace

// GCC takes free() in a replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    if (g_allocationsBeforeFailure == 0) throw std::bad_alloc();
    if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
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

class TempFile {
public:
    TempFile() {
        char pattern[] = "/tmp/korvex-import-memory-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        m_path = pattern;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

TEST(ImportShapeTextMemory, EveryFailedAllocationLeavesTheShapes) {
    TempFile file;
    std::string text;
    for (int s = 0; s < 3; ++s) {
        text += "[section " + std::to_string(s) + " with a name too long to be stored inline]\r\n";
        for (int i = 0; i < 200 * (s + 1); ++i) text += std::to_string(i) + "," + std::to_string(-i) + ",7\r\n";
    }
    std::ofstream(file.Path(), std::ios::binary) << text;
    const Shapes expected = ReferenceParse(text, nullptr);

    CShapeArray shapes;
    shapes.SetSize(1);
    shapes.ElementAt(0).m_name = "the user's drawing, kept whatever happens";
    CPoint3D p(1, 2, 3);
    shapes.ElementAt(0).Add(p);
    const Shapes before = ToReference(shapes);

    bool succeeded = false;
    long failures = 0;
    for (long n = 0; !succeeded && n < 10000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        g_allocationsBeforeFailure = n;
        try {
            ImportShapeText(file.Path().c_str(), shapes);
            succeeded = true;
        } catch (const CMemoryException&) {
            ++failures;
        }
        g_allocationsBeforeFailure = -1;
        ASSERT_EQ(ToReference(shapes), succeeded ? expected : before);
    }
    EXPECT_TRUE(succeeded);
    // The text buffer, the array of shapes, each shape's points and names.
    EXPECT_GE(failures, 6);
}

TEST(ImportShapeTextMemory, FileTooLargeForOneReadRaisesMemoryException) {
    TempFile file;
    // A sparse file of 4 GiB: more than one read can take and than a 32-bit
    // program can hold.
    ASSERT_EQ(truncate(file.Path().c_str(), 4ll << 30), 0);
    CShapeArray shapes;
    shapes.SetSize(2);
    EXPECT_THROW(ImportShapeText(file.Path().c_str(), shapes), CMemoryException);
    EXPECT_EQ(shapes.GetSize(), 2);
}

}  // namespace
