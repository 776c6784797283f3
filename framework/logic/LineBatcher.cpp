/*
 * Starts, emits and flushes the runs that the header's inline LineTo extends; without a final
 * Flush the collected points never reach the sink.
 */
#include "framework/logic/LineBatcher.h"

#include <new>

bool LineBatcher::Begin(Point devicePos, const Rect& cull, bool joinRuns) {
    if (!m_run) m_run.reset(new (std::nothrow) Point[kRunCapacity]);
    if (!m_run) return false;
    m_pos = m_devicePos = devicePos;
    m_count = 0;
    m_lastStep = {0, 0};
    m_cull = cull;
    m_joinRuns = joinRuns;
    return true;
}

bool LineBatcher::SameDirectionLong(Point a, Point b) {
    // Widened before multiplying: steps (40000, 0) and (-1, 0) give cross 0 but dot -40000, so a
    // line doubling back is not joined.
    int64_t cross = int64_t(a.x) * b.y - int64_t(a.y) * b.x;
    int64_t dot = int64_t(a.x) * b.x + int64_t(a.y) * b.y;
    return cross == 0 && dot > 0;
}

void LineBatcher::StartRun(Point from, LineSink& sink) {
    if (m_count) EmitRun(sink);
    if (m_devicePos.x != from.x || m_devicePos.y != from.y) {
        sink.MoveTo(from);
        m_devicePos = from;
    }
    // LineTo has already moved m_pos to the segment's end.
    m_run[m_count++] = m_pos;
    m_lastStep = {m_pos.x - from.x, m_pos.y - from.y};
}

void LineBatcher::EmitRun(LineSink& sink) {
    sink.PolylineTo(m_run.get(), m_count);
    m_devicePos = m_run[m_count - 1];
    m_count = 0;
}

void LineBatcher::Flush(LineSink& sink) {
    if (m_count) EmitRun(sink);
    if (m_devicePos.x != m_pos.x || m_devicePos.y != m_pos.y) {
        sink.MoveTo(m_pos);
        m_devicePos = m_pos;
    }
}
