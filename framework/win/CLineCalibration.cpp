/*
 * Draws the same fixed segments once with GDI and once with LineWalker into two bitmaps of equal
 * size and counts the pixels that differ. A count of zero becomes Trust::yes; anything else, a
 * bitmap that could not be made included, becomes Trust::no. The verdict is kept in g_trust, and a
 * thread that finds it unknown while a calibration runs waits on g_calibrating for the result
 * instead of starting a second one.
 */
#include "framework/win/CLineCalibration.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "framework/win/HandleOwners.h"
#include "framework/win/TopDownDib.h"

namespace {

enum class Trust : LONG { unknown, yes, no };
// Written under g_calibrating; read without it once known.
volatile LONG g_trust = LONG(Trust::unknown);
SRWLOCK g_calibrating = SRWLOCK_INIT;
volatile LONG g_backgroundStarted = 0;

// Exchanging 0 for 0 changes nothing and returns the current value: an atomic read with a full
// memory barrier.
Trust KnownTrust() { return Trust(::InterlockedCompareExchange(&g_trust, 0, 0)); }

class CalibrationLock {
public:
    CalibrationLock() { ::AcquireSRWLockExclusive(&g_calibrating); }
    ~CalibrationLock() { ::ReleaseSRWLockExclusive(&g_calibrating); }
    CalibrationLock(const CalibrationLock&) = delete;
    CalibrationLock& operator=(const CalibrationLock&) = delete;
};

// A white 32-bit DIB section in a memory DC.
class Canvas {
public:
    Canvas(int width, int height)
        : m_width(width), m_height(height), m_dc(::CreateCompatibleDC(nullptr)),
          m_bitmap(CreateTopDownDib(m_dc.Get(), width, height, &m_bits)),
          m_select(m_dc.Get(), m_bitmap.Get()) {
        Clear();
    }
    bool Ok() const { return m_bits && m_select; }
    HDC Dc() const { return m_dc.Get(); }
    uint32_t* Bits() const { return m_bits; }
    void Clear() {
        if (m_bits) std::memset(m_bits, 0xFF, size_t(m_width) * size_t(m_height) * 4);
    }
    // Both canvases must have the same size, since only this one's is used. GDI may still hold
    // batched calls, so it is flushed before the bits are read directly.
    long Differences(const Canvas& other) const {
        ::GdiFlush();
        long n = 0;
        for (size_t i = 0, e = size_t(m_width) * size_t(m_height); i < e; ++i)
            n += m_bits[i] != other.m_bits[i];
        return n;
    }

private:
    int m_width, m_height;
    // Must stay declared before m_bitmap: members are initialised in this order, so the null is
    // set first and CreateTopDownDib then fills it in. Placed after, the null would overwrite the
    // pointer and Ok() would fail.
    uint32_t* m_bits = nullptr;
    OwnedDC m_dc;
    OwnedBitmap m_bitmap;
    SelectGuard m_select;
};

constexpr uint32_t kBlack = 0;

// Short segments, one in each cell of a grid so that no two touch: every
// direction of lengths 0 to 40 (the minor step sampled), both end orders.
long CompareShortSegments(LineWalker::Ties ties) {
    const int cell = 42, cols = 24, size = cell * cols;
    Canvas gdi(size, size), mine(size, size);
    if (!gdi.Ok() || !mine.Ok()) return -1;
    const Rect area = {0, 0, size, size};
    LineWalker walker(mine.Bits(), size, area, area, kBlack, ties);
    long differences = 0;
    int used = 0;
    auto flush = [&] {
        differences += gdi.Differences(mine);
        gdi.Clear();
        mine.Clear();
        used = 0;
    };
    for (int order = 0; order < 2; ++order)
        for (int major = 0; major <= 40; ++major)
            for (int minor = -major; minor <= major; minor += (major > 12 ? 3 : 1))
                for (int octant = 0; octant < 4; ++octant) {
                    // Bit 0 of octant swaps the axes and bit 1 reverses the direction; with minor
                    // of either sign these four cases cover all eight octants.
                    int dx = octant & 1 ? minor : major, dy = octant & 1 ? major : minor;
                    if (octant & 2) dx = -dx, dy = -dy;
                    // The segment is centred on (20, 20) of its cell: with dx = 40 it runs from x
                    // = 0 to 40 of 42, so column 41 stays free before the next cell.
                    int cx = (used % cols) * cell + 20, cy = (used / cols) * cell + 20;
                    Point a = {cx - dx / 2, cy - dy / 2}, b = {a.x + dx, a.y + dy};
                    if (order) std::swap(a, b);
                    ::MoveToEx(gdi.Dc(), a.x, a.y, nullptr);
                    ::LineTo(gdi.Dc(), b.x, b.y);
                    walker.Segment(a, b);
                    if (++used == cols * cols) flush();
                }
    flush();
    return differences;
}

// Segments with ends outside a clip box, and long ones from far away, one
// at a time.
long CompareClippedSegments(LineWalker::Ties ties) {
    const int w = 128, h = 96;
    const RECT clip = {20, 15, 101, 80};
    Canvas gdi(w, h), mine(w, h);
    if (!gdi.Ok() || !mine.Ok()) return -1;
    ::IntersectClipRect(gdi.Dc(), clip.left, clip.top, clip.right, clip.bottom);
    LineWalker walker(mine.Bits(), w, {0, 0, w, h},
                      {clip.left, clip.top, clip.right, clip.bottom}, kBlack, ties);
    uint32_t seed = 2024;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        // Gives -range to range: for 90 the remainder by 181 is 0 to 180, less 90. The fixed seed
        // makes each run draw the same segments, so the verdict does not vary by chance.
        return int((seed >> 8) % uint32_t(2 * range + 1)) - range;
    };
    long differences = 0;
    for (int k = 0; k < 400; ++k) {
        int range = k < 250 ? 90 : (k < 350 ? 3000 : 1000000);
        Point a = {60 + next(range), 48 + next(range)};
        // On odd k this end stays near the bitmap, so that distant lines head towards the clip box
        // instead of mostly missing it.
        Point b = {60 + next(k % 2 ? 90 : range), 48 + next(k % 2 ? 70 : range)};
        ::MoveToEx(gdi.Dc(), a.x, a.y, nullptr);
        ::LineTo(gdi.Dc(), b.x, b.y);
        walker.Segment(a, b);
        // Compared after each segment and over the whole bitmap: overlapping lines could hide a
        // difference, and a pixel set outside the clip box counts as well.
        differences += gdi.Differences(mine);
        gdi.Clear();
        mine.Clear();
    }
    return differences;
}

// The caller holds g_calibrating.
long CalibrateLocked(LineWalker::Ties ties) {
    long shortDiff = CompareShortSegments(ties);
    long clippedDiff = shortDiff < 0 ? -1 : CompareClippedSegments(ties);
    long differences = shortDiff < 0 || clippedDiff < 0 ? -1 : shortDiff + clippedDiff;
    ::InterlockedExchange(&g_trust, LONG(differences == 0 ? Trust::yes : Trust::no));
    return differences;
}

DWORD WINAPI CalibrateOnThread(void*) {
    CLineCalibration::IsWalkerTrusted();
    return 0;
}

}  // namespace

long CLineCalibration::Calibrate(LineWalker::Ties ties) {
    CalibrationLock lock;
    return CalibrateLocked(ties);
}

bool CLineCalibration::IsWalkerTrusted() {
    if (KnownTrust() == Trust::unknown) {
        CalibrationLock lock;  // or wait for the calibration running
        // Asked again under the lock, as another thread may have finished calibrating while this
        // one waited.
        if (KnownTrust() == Trust::unknown) CalibrateLocked(LineWalker::Ties::toSmaller);
    }
    return KnownTrust() == Trust::yes;
}

void CLineCalibration::StartInBackground() {
    if (KnownTrust() != Trust::unknown || ::InterlockedExchange(&g_backgroundStarted, 1)) return;
    HANDLE thread = ::CreateThread(nullptr, 256 * 1024, CalibrateOnThread, nullptr,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // Without a thread the first drawing calibrates, as without this call.
    if (thread) ::CloseHandle(thread);
}
