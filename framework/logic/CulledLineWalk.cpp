#include "framework/logic/CulledLineWalk.h"

#include "framework/logic/ChunkBounds.h"

CulledLineWalk::CulledLineWalk(RefusedSegments* refused)
    : m_raster(nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0), m_clip{0, 0, 0, 0}, m_refused(refused) {
    m_points[0] = {0, 0};
}

void CulledLineWalk::WalkBlock() {
    const ChunkBounds bounds(&m_points[0].x, m_last + 1, sizeof(LinePoint));
    for (int c = 0; c < bounds.Chunks(); ++c) {
        if (bounds.Misses(c, m_clip)) continue;
        for (int i = c * ChunkBounds::kChunk + 1, last = bounds.LastPointOf(c); i <= last; ++i)
            if (!m_raster.Segment(m_points[i - 1], m_points[i]))
                m_refused->Segment(m_points[i - 1], m_points[i]);
    }
    m_points[0] = m_points[m_last];
    m_last = 0;
}
