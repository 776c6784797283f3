// Polylines walked into 32-bit pixels (LineWalker) a block of points at a
// time. MoveTo and LineTo keep their points in the block (a move as a point
// with a mark); a full block, or the end of the walk, is culled a
// ChunkBounds chunk at a time: a chunk whose box misses the clip box is
// left out (every pixel of a one-pixel line lies in the box of its ends),
// so a drawing that wanders far outside the picture costs about a read of
// its points there. A segment the walker can't draw (an end beyond its
// range) goes to the refused sink instead.
#pragma once

#include <vector>

#include "framework/logic/LineBatcher.h"
#include "framework/logic/LineWalker.h"

// Where the segments go that the walker leaves to the system.
class RefusedSegments {
public:
    virtual void Segment(Point a, Point b) = 0;

protected:
    ~RefusedSegments() = default;
};

// The points of some polylines, one after the other: the segments
// points[0] -> points[1] -> ... -> points[last], except those that end at
// one of the `moves` (ascending indices: a move, not a line, to there).
struct PolylinePoints {
    const Point* points;
    int last;
    const int* moves;
    int moveCount;
};

class CulledLineWalk {
public:
    static constexpr int kBlockPoints = 4096;

    // Large (the block is inside): made on the heap, once for many walks.
    explicit CulledLineWalk(RefusedSegments* refused);
    CulledLineWalk(const CulledLineWalk&) = delete;
    CulledLineWalk& operator=(const CulledLineWalk&) = delete;

    // Begins a walk with walker, whose clip box is clip, at position p.
    void Start(const LineWalker& walker, const Rect& clip, Point p);
    void MoveTo(Point p) {
        m_points[++m_last] = p;
        m_moves.push_back(m_last);
        if (m_last == kBlockPoints) WalkBlock();
    }
    void LineTo(Point p) {
        m_points[++m_last] = p;
        if (m_last == kBlockPoints) WalkBlock();
    }
    Point Position() const { return m_points[m_last]; }
    // Walks what is kept.
    void Finish() {
        if (m_last) WalkBlock();
    }

    // The segments of lines, culled; walker's clip box is clip. Walker is
    // a LineWalker or a BitLineWalker. Returns how many chunks were walked
    // (not culled).
    template <typename Walker>
    static int Walk(Walker& walker, const Rect& clip, const PolylinePoints& lines,
                     RefusedSegments& refused);

private:
    void WalkBlock();

    LineWalker m_walker;
    Rect m_clip;
    RefusedSegments* m_refused;
    std::vector<int> m_moves;
    // m_points[0] is where the block starts.
    int m_last = 0;
    Point m_points[kBlockPoints + 1];
};
