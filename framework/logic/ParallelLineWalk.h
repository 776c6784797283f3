// Polylines of one colour walked into 32-bit pixels as CulledLineWalk walks
// them, with the blocks of a large drawing walked on helper threads.
//
// Blocks are walked on the calling thread, into the picture, until they
// have walked oneThreadChunks chunks (culled ones don't count): a small
// drawing, or one mostly outside the picture, starts no thread. From the
// next full block on, each block is handed to the helpers through a ring of
// block buffers, and the calling thread fills the next block meanwhile. It
// fills a block of its own, which stays in its cache, and copies it into
// the ring with stores that bypass the cache: writing the points straight
// into the ring, into lines the helpers have read, cost as much as a miss
// a line and made the walk slower than on one thread.
// Whichever helper is free takes the next block and walks it with a
// BitLineWalker (the same walk, so the same pixels) into a one-bit mask of
// the clip box of its own, small enough to stay in its cache; it keeps the
// segments the walker refuses. Finish waits for the helpers, paints every
// pixel set in any mask with the colour and hands the refused segments on.
// Every pixel gets the same colour, so the order in which they are painted
// does not matter: the picture is the one-thread walk's.
// Helpers live from the first block handed to them to the walk's Finish.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/logic/CulledLineWalk.h"
#include "framework/logic/WalkThreads.h"

// 32-bit pixels: device pixel (x, y) is
// bits[(y - area.top) * stride + (x - area.left)]; those in clip (a part
// of area) are drawn, in the colour value.
struct WalkTarget {
    uint32_t* bits;
    int stride;
    Rect area;
    Rect clip;
    uint32_t value;
};

class ParallelLineWalk {
public:
    static constexpr int kBlockPoints = CulledLineWalk::kBlockPoints;
    // Starting and ending the helpers costs about what walking this many
    // chunks on one thread does under Wine (some 4 ms): a drawing of a
    // million points stays on one thread.
    static constexpr int kOneThreadChunks = 4096;

    // Up to helperCount helpers on threads; refused gets the segments the
    // walker leaves to the system.
    ParallelLineWalk(RefusedSegments* refused, WalkThreads* threads, int helperCount,
                     int oneThreadChunks = kOneThreadChunks);
    ~ParallelLineWalk();
    ParallelLineWalk(const ParallelLineWalk&) = delete;
    ParallelLineWalk& operator=(const ParallelLineWalk&) = delete;

    // Begins a walk into target at position p.
    void Start(const WalkTarget& target, Point p);
    void MoveTo(Point p) {
        m_points[++m_last] = p;
        m_moves[m_moveCount++] = m_last;
        if (m_last == kBlockPoints) BlockFull();
    }
    void LineTo(Point p) {
        m_points[++m_last] = p;
        if (m_last == kBlockPoints) BlockFull();
    }
    Point Position() const { return m_points[m_last]; }
    // Walks what is kept, ends the helpers and paints their masks.
    void Finish();

private:
    // A slot of the ring: block k of those a walk hands over is copied
    // into slot k mod ring size; points[0] is where the block starts. The
    // numbers the helpers poll are kept apart from the points (a write near
    // a line another processor polls, even in the line next to it, costs
    // as much as a miss).
    struct Block {
        // The number of the block it holds, once full.
        alignas(128) std::atomic<int32_t> full{-1};
        // The first block number it may be filled with (walked up to there).
        std::atomic<int32_t> freeFor{0};
        // Set when the block is handed over.
        int last = 0;
        int moveCount = 0;
        alignas(128) int moves[kBlockPoints];
        // One more: the copy goes 16 bytes at a time.
        alignas(128) Point points[kBlockPoints + 2];
    };
    class Helper;

    void BlockFull();
    void WalkHere();
    void Restart(Point from);
    void HandOver();
    Block& Slot(int32_t k) const { return *m_ring[size_t(k) % m_ring.size()]; }
    bool StartHelpers();
    bool PrepareHelpers();
    void EndHelpers();
    void PaintMasks();
    void PaintMaskRow(int row);
    void HandOnRefused();
    static void RunHelper(void* helper);
    static void Wait();

    RefusedSegments* m_refused;
    WalkThreads* m_threads;
    int m_helperLimit;
    int m_oneThreadChunks;
    WalkTarget m_target;
    LineWalker m_walker;
    int m_chunksHere = 0;
    // No helpers again in this walk: they did not start.
    bool m_helpersFailed = false;
    // Helpers running now.
    int m_running = 0;
    int32_t m_handed = 0;
    // The next block number a helper takes.
    alignas(128) std::atomic<int32_t> m_next{0};
    // Blocks before this one are all that will be handed over.
    alignas(128) std::atomic<int32_t> m_end{INT32_MAX};
    // The block being filled, and how far: only the filling thread's.
    alignas(128) int m_last = 0;
    int m_moveCount = 0;
    // m_points[0] is where the block starts; one more for the copy.
    Point m_points[kBlockPoints + 2];
    int m_moves[kBlockPoints];
    alignas(128) std::vector<std::unique_ptr<Block>> m_ring;
    std::vector<std::unique_ptr<Helper>> m_helpers;
    int m_maskStride = 0;
    int m_maskRows = 0;
};
