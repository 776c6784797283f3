// Polylines walked into 32-bit pixels (LineRaster) a block of points at a
// time. The points of LineTo calls are kept until the block is full or a
// move ends the polyline; then the box of each ChunkBounds chunk of the
// block is found, and a chunk whose box misses the clip box is left out
// (every pixel of a one-pixel line lies in the box of its ends). So a
// drawing that wanders far outside the picture costs about a read of its
// points there. A segment the walker can't draw (an end beyond its range)
// goes to the refused sink instead, in its place among the others.
#pragma once

#include "framework/logic/LineBatcher.h"
#include "framework/logic/LineRaster.h"

// Where the segments go that the walker leaves to the system.
class RefusedSegments {
public:
    virtual void Segment(LinePoint a, LinePoint b) = 0;

protected:
    ~RefusedSegments() = default;
};

class CulledLineWalk {
public:
    static constexpr int kBlockPoints = 4096;

    // Large (the block is inside): made on the heap, once for many walks.
    explicit CulledLineWalk(RefusedSegments* refused);
    CulledLineWalk(const CulledLineWalk&) = delete;
    CulledLineWalk& operator=(const CulledLineWalk&) = delete;

    // Begins a walk with raster, whose clip box is clip, at position p.
    void Start(const LineRaster& raster, const LineBox& clip, LinePoint p) {
        m_raster = raster;
        m_clip = clip;
        m_last = 0;
        m_points[0] = p;
    }
    // Starts a new polyline at p (the position).
    void MoveTo(LinePoint p) {
        if (m_last) WalkBlock();
        m_points[0] = p;
    }
    void LineTo(LinePoint p) {
        m_points[++m_last] = p;
        if (m_last == kBlockPoints) WalkBlock();
    }
    LinePoint Position() const { return m_points[m_last]; }
    // Walks what is kept.
    void Finish() {
        if (m_last) WalkBlock();
    }

private:
    void WalkBlock();

    LineRaster m_raster;
    LineBox m_clip;
    RefusedSegments* m_refused;
    // m_points[0] is where the block starts, m_points[1..m_last] the ends
    // of its segments.
    int m_last = 0;
    LinePoint m_points[kBlockPoints + 1];
};
