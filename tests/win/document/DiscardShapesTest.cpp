// A document's former shapes are freed beside the program: the array is
// empty at once, and the memory of their points comes back soon after.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include "docview/DiscardShapes.h"

namespace {

double ResidentMegabytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return counters.WorkingSetSize / 1048576.0;
}

}  // namespace

TEST(DiscardShapes, TakesTheShapesAtOnceAndGivesTheirMemoryBack) {
    const int kShapes = 4, kPoints = 1 << 20;
    CShapeArray shapes;
    shapes.SetSize(kShapes);
    for (int s = 0; s < kShapes; ++s) {
        shapes.ElementAt(s).m_name = "a shape of a million points";
        shapes.ElementAt(s).SetSize(kPoints);
        // Writing every point makes its pages resident, so that the working set really grows by
        // the size of the arrays.
        for (int p = 0; p < kPoints; ++p) shapes.ElementAt(s).ElementAt(p) = CPoint3D(p, -p, s);
    }
    // The two factors of 1048576 cancel out: this is 4 times sizeof(CPoint3D), in megabytes.
    const double points = double(kShapes) * kPoints * sizeof(CPoint3D) / 1048576.0;
    const double held = ResidentMegabytes();
    ASSERT_GT(held, points);

    DiscardShapes(shapes);
    EXPECT_EQ(shapes.GetSize(), 0);

    double now = held;
    // The memory comes back after DiscardShapes has returned, so this polls for up to 3000 times
    // 10 ms, about 30 seconds. A drop of 90 percent is enough, as the rest of the process also
    // moves the working set.
    for (int i = 0; i < 3000 && now > held - points * 0.9; ++i) {
        Sleep(10);
        now = ResidentMegabytes();
    }
    EXPECT_LE(now, held - points * 0.9) << "of " << held << " MB, " << points
                                        << " MB of points, still " << now << " MB held";

    CShapeArray none;
    DiscardShapes(none);
    EXPECT_EQ(none.GetSize(), 0);
}
