/*
 * Collects points in a block and, when it is full or the walk finishes, draws its segments chunk
 * by chunk, skipping chunks whose box misses the clip box. Start must come before the first point,
 * as it sets the walker, the clip box and the position. WalkBlock hands the block to the static
 * Walk, which also serves callers with points of their own.
 */
#include "framework/logic/CulledLineWalk.h"

#include "framework/logic/ChunkBounds.h"

namespace {

// The segments ending at points first..end, all of them lines.
template <typename Walker>
inline void WalkRun(Walker& walker, const Point* p, int first, int end,
                    RefusedSegments& refused) {
    for (int i = first; i <= end; ++i)
        if (!walker.Segment(p[i - 1], p[i])) refused.Segment(p[i - 1], p[i]);
}

}  // namespace

CulledLineWalk::CulledLineWalk(RefusedSegments* refused)
    : m_walker(nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0), m_clip{0, 0, 0, 0},
      m_refused(refused) {
    m_points[0] = {0, 0};
}

void CulledLineWalk::Start(const LineWalker& walker, const Rect& clip, Point p) {
    m_walker = walker;
    m_clip = clip;
    m_moves.clear();
    m_last = 0;
    m_points[0] = p;
}

void CulledLineWalk::WalkBlock() {
    Walk(m_walker, m_clip, {m_points, m_last, m_moves.data(), int(m_moves.size())}, *m_refused);
    // The last point opens the next block, so the segment that crosses the boundary is not lost.
    m_points[0] = m_points[m_last];
    m_last = 0;
    m_moves.clear();
}

template <typename Walker>
int CulledLineWalk::Walk(Walker& walker, const Rect& clip, const PolylinePoints& lines,
                         RefusedSegments& refused) {
    const Point* p = lines.points;
    const ChunkBounds bounds(&p[0].x, lines.last + 1, sizeof(Point));
    int move = 0;  // the first move not yet passed
    int walked = 0;
    for (int c = 0; c < bounds.Chunks(); ++c) {
        const int first = c * ChunkBounds::kChunk + 1, end = bounds.LastPointOf(c);
        if (bounds.Misses(c, clip)) continue;
        ++walked;
        while (move < lines.moveCount && lines.moves[move] < first) ++move;
        // Runs of lines between the moves in the chunk.
        for (int from = first; from <= end;) {
            int to = end;
            // With from = 1, end = 256 and a move at 10, the run is 1 to 9 and the next starts at
            // 11. A move at from itself gives an empty run.
            if (move < lines.moveCount && lines.moves[move] <= end) to = lines.moves[move] - 1;
            WalkRun(walker, p, from, to, refused);
            if (to == end) break;
            from = to + 2;  // past the move
            ++move;
        }
    }
    return walked;
}

// The template's body is in this file, so each walker type that callers use needs its
// instantiation here.
template int CulledLineWalk::Walk(LineWalker&, const Rect&, const PolylinePoints&,
                                  RefusedSegments&);
template int CulledLineWalk::Walk(BitLineWalker&, const Rect&, const PolylinePoints&,
                                  RefusedSegments&);
