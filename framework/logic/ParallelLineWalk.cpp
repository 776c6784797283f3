#include "framework/logic/ParallelLineWalk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "framework/core/ProcessorFeatures.h"
#include "framework/core/Sse2Target.h"

namespace {

// Blocks in the ring for each helper: some slack for a helper that falls
// behind while the others take the next blocks.
const int kBlocksPerHelper = 4;

#if KORVEX_SSE2_PATH
// Copies count points to `to` (16-byte aligned, room for a point more when
// count is odd) past the cache, and has the stores done before returning.
KORVEX_SSE2 void StreamPoints(Point* to, const Point* from, int count) {
    auto* out = reinterpret_cast<__m128i*>(to);
    const auto* in = reinterpret_cast<const __m128i*>(from);
    for (int i = 0; i < (count + 1) / 2; ++i) _mm_stream_si128(out + i, _mm_loadu_si128(in + i));
    _mm_sfence();
}
// Every processor with more than one core has SSE2.
bool CanStream() { return ProcessorHasSse2(); }
#else
void StreamPoints(Point* to, const Point* from, int count) {
    std::memcpy(to, from, size_t(count) * sizeof(Point));
}
bool CanStream() { return true; }
#endif

Rect Intersection(const Rect& a, const Rect& b) {
    Rect r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return {0, 0, 0, 0};
    return r;
}

}  // namespace

// One helper: the blocks it takes walked into its own mask, the refused
// segments kept as pairs of ends.
class ParallelLineWalk::Helper : public RefusedSegments {
public:
    explicit Helper(ParallelLineWalk* walk) : m_walk(walk) {}

    void Segment(Point a, Point b) override {
        m_refused.push_back(a);
        m_refused.push_back(b);
    }
    void Run();
    const uint8_t* Mask() const { return m_mask.data(); }
    const std::vector<Point>& Refused() const { return m_refused; }
    // Sizes the mask; before the helper's thread starts.
    void Prepare(size_t maskBytes);

private:
    ParallelLineWalk* m_walk;
    std::vector<uint8_t> m_mask;
    std::vector<Point> m_refused;
};

void ParallelLineWalk::Helper::Prepare(size_t maskBytes) {
    m_mask.resize(maskBytes);
    m_refused.clear();
}

// Takes the next block, waits for it to be full and walks it, until the
// block taken is past the walk's end.
void ParallelLineWalk::Helper::Run() {
    const ParallelLineWalk& walk = *m_walk;
    std::fill(m_mask.begin(), m_mask.end(), uint8_t(0));
    const Rect& clip = walk.m_target.clip;
    BitLineWalker walker(m_mask.data(), walk.m_maskStride, clip, clip);
    const int32_t ringSize = int32_t(walk.m_ring.size());
    for (;;) {
        const int32_t k = m_walk->m_next.fetch_add(1, std::memory_order_relaxed);
        Block& block = walk.Slot(k);
        while (block.full.load(std::memory_order_acquire) != k) {
            if (k >= walk.m_end.load(std::memory_order_acquire)) return;
            Wait();
        }
        CulledLineWalk::Walk(walker, clip, {block.points, block.last, block.moves, block.moveCount},
                             *this);
        block.freeFor.store(k + ringSize, std::memory_order_release);
    }
}

ParallelLineWalk::ParallelLineWalk(RefusedSegments* refused, WalkThreads* threads,
                                   int helperCount, int oneThreadChunks)
    : m_refused(refused), m_threads(threads), m_helperLimit(std::max(helperCount, 0)),
      m_oneThreadChunks(oneThreadChunks), m_target{nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      m_walker(nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0) {
    m_points[0] = {0, 0};
}

ParallelLineWalk::~ParallelLineWalk() { EndHelpers(); }

void ParallelLineWalk::Start(const WalkTarget& target, Point p) {
    EndHelpers();
    m_target = target;
    m_target.clip = Intersection(target.clip, target.area);
    m_walker = LineWalker(target.bits, target.stride, target.area, m_target.clip, target.value);
    m_chunksHere = 0;
    m_helpersFailed = false;
    Restart(p);
}

void ParallelLineWalk::Restart(Point from) {
    m_points[0] = from;
    m_last = 0;
    m_moveCount = 0;
}

void ParallelLineWalk::BlockFull() {
    if (m_running == 0 &&
        (m_chunksHere < m_oneThreadChunks || m_helpersFailed || !StartHelpers())) {
        WalkHere();
        return;
    }
    HandOver();
}

void ParallelLineWalk::WalkHere() {
    m_chunksHere += CulledLineWalk::Walk(m_walker, m_target.clip,
                                         {m_points, m_last, m_moves, m_moveCount}, *m_refused);
    Restart(m_points[m_last]);
}

// The full block to the helpers, in the ring's next slot once the helper
// that took it last is done with it.
void ParallelLineWalk::HandOver() {
    Block& block = Slot(m_handed);
    while (block.freeFor.load(std::memory_order_acquire) < m_handed) Wait();
    StreamPoints(block.points, m_points, m_last + 1);
    std::copy(m_moves, m_moves + m_moveCount, block.moves);
    block.last = m_last;
    block.moveCount = m_moveCount;
    block.full.store(m_handed, std::memory_order_release);
    ++m_handed;
    Restart(m_points[m_last]);
}

// False, and nothing running, when not every helper started (or there is
// nothing to draw into).
bool ParallelLineWalk::StartHelpers() {
    if (!m_threads || m_helperLimit == 0 || !CanStream() || !PrepareHelpers()) {
        m_helpersFailed = true;
        return false;
    }
    m_running = m_helperLimit;
    int started = 0;
    while (started < m_running && m_threads->Start(&RunHelper, m_helpers[size_t(started)].get()))
        ++started;
    if (started == m_running) return true;
    // Short of threads: those started see an empty walk and end.
    m_end.store(0, std::memory_order_release);
    m_threads->JoinAll();
    m_running = 0;
    m_helpersFailed = true;
    return false;
}

// The helpers, their masks and the ring, with every slot free.
bool ParallelLineWalk::PrepareHelpers() {
    const Rect& clip = m_target.clip;
    if (clip.right <= clip.left) return false;
    m_maskStride = (clip.right - clip.left + 31) / 32 * 4;
    m_maskRows = clip.bottom - clip.top;
    try {
        while (m_helpers.size() < size_t(m_helperLimit))
            m_helpers.push_back(std::make_unique<Helper>(this));
        while (m_ring.size() < size_t(kBlocksPerHelper * m_helperLimit))
            m_ring.push_back(std::make_unique<Block>());
        for (auto& helper : m_helpers) helper->Prepare(size_t(m_maskStride) * m_maskRows);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < m_ring.size(); ++i) {
        m_ring[i]->full.store(-1, std::memory_order_relaxed);
        m_ring[i]->freeFor.store(int32_t(i), std::memory_order_relaxed);
    }
    m_handed = 0;
    m_next.store(0, std::memory_order_relaxed);
    m_end.store(INT32_MAX, std::memory_order_release);
    return true;
}

void ParallelLineWalk::RunHelper(void* helper) { static_cast<Helper*>(helper)->Run(); }

void ParallelLineWalk::Finish() {
    if (m_running == 0) {
        if (m_last) WalkHere();
        return;
    }
    if (m_last) HandOver();
    EndHelpers();
}

// Lets the helpers end once the blocks handed over are walked, then paints
// what they drew.
void ParallelLineWalk::EndHelpers() {
    if (m_running == 0) return;
    m_end.store(m_handed, std::memory_order_release);
    m_threads->JoinAll();
    PaintMasks();
    HandOnRefused();
    m_running = 0;
}

void ParallelLineWalk::PaintMasks() {
    for (int row = 0; row < m_maskRows; ++row) PaintMaskRow(row);
}

// Every pixel of the row set in any helper's mask gets the colour.
void ParallelLineWalk::PaintMaskRow(int row) {
    const Rect& clip = m_target.clip;
    uint32_t* out = m_target.bits + intptr_t(clip.top + row - m_target.area.top) * m_target.stride +
                    (clip.left - m_target.area.left);
    const int width = clip.right - clip.left;
    const size_t start = size_t(row) * size_t(m_maskStride);
    const uint32_t value = m_target.value;
    for (int byte = 0; byte * 8 < width; ++byte) {
        uint8_t ink = 0;
        for (int h = 0; h < m_running; ++h) ink |= m_helpers[size_t(h)]->Mask()[start + size_t(byte)];
        for (int bit = 0; ink; ++bit, ink = uint8_t(ink << 1))
            if (ink & 0x80u) out[byte * 8 + bit] = value;
    }
}

void ParallelLineWalk::HandOnRefused() {
    for (int h = 0; h < m_running; ++h) {
        const std::vector<Point>& ends = m_helpers[size_t(h)]->Refused();
        for (size_t i = 0; i + 1 < ends.size(); i += 2) m_refused->Segment(ends[i], ends[i + 1]);
    }
}

// A helper has no full block, or the filling thread no free one: the other
// side is at most a block's walk away.
void ParallelLineWalk::Wait() { std::this_thread::yield(); }
