// Collects MoveTo/LineTo calls into runs of connected points, so that a
// device draws each run with one polyline call instead of one call a
// segment. The pixels drawn stay those of the single calls as long as the
// device paints a pixel twice as it paints it once (a one-pixel solid pen
// and an idempotent raster operation: the caller checks that). Left out,
// since they change no pixel: a segment of no length and a segment wholly
// on the outer side of one edge of the cull box. With joinRuns (logical
// units are pixels) a segment that goes on in the direction of the one
// before it is joined to it.
//
// The runs go to a LineSink: MoveTo where a run begins away from the
// device's position, PolylineTo for each run. Flush() emits what is
// collected and leaves the device's position exactly where the calls put it.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/logic/Geometry.h"

class LineSink {
public:
    virtual void MoveTo(Point to) = 0;
    virtual void PolylineTo(const Point* points, int count) = 0;

protected:
    ~LineSink() = default;
};

class LineBatcher {
public:
    static constexpr int kRunCapacity = 8192;
    // Culls nothing (only segments at the very ends of the number range).
    static constexpr Rect kNoCull = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

    LineBatcher() = default;
    LineBatcher(LineBatcher&&) noexcept = default;
    LineBatcher& operator=(LineBatcher&&) noexcept = default;
    LineBatcher(const LineBatcher&) = delete;
    LineBatcher& operator=(const LineBatcher&) = delete;

    // Starts collecting with the device at devicePos; false when the run
    // buffer can't be had (the caller then draws directly).
    bool Begin(Point devicePos, const Rect& cull, bool joinRuns);

    // The position the calls have put the device at.
    Point Position() const { return m_pos; }

    Point MoveTo(Point to) {
        Point old = m_pos;
        m_pos = to;
        return old;
    }

    void LineTo(Point to, LineSink& sink) {
        Point from = m_pos;
        m_pos = to;
        if (IsHidden(from, to)) return;
        if (m_count && m_count < kRunCapacity && from.x == m_run[m_count - 1].x &&
            from.y == m_run[m_count - 1].y) {
            Point step = {to.x - from.x, to.y - from.y};
            if (m_joinRuns && SameDirection(step, m_lastStep))
                m_run[m_count - 1] = to;
            else
                m_run[m_count++] = to;
            m_lastStep = step;
            return;
        }
        StartRun(from, sink);
    }

    // Emits the collected run and moves the device to Position().
    void Flush(LineSink& sink);

    // Whether step a goes on in the direction of step b.
    static bool SameDirection(Point a, Point b) {
        if (IsShort(a) && IsShort(b))
            return a.x * b.y == a.y * b.x && a.x * b.x + a.y * b.y > 0;
        return SameDirectionLong(a, b);
    }

private:
    bool IsHidden(Point a, Point b) const {
        return (a.x < m_cull.left && b.x < m_cull.left) ||
               (a.x >= m_cull.right && b.x >= m_cull.right) ||
               (a.y < m_cull.top && b.y < m_cull.top) ||
               (a.y >= m_cull.bottom && b.y >= m_cull.bottom) ||
               (a.x == b.x && a.y == b.y);
    }
    static bool IsShort(Point p) {  // products of two fit in 31 bits
        return uint32_t(p.x) + 32767u < 65535u && uint32_t(p.y) + 32767u < 65535u;
    }
    static bool SameDirectionLong(Point a, Point b);
    // Emits the collected run if there is one and begins one at from.
    void StartRun(Point from, LineSink& sink);
    void EmitRun(LineSink& sink);

    // m_run[0..m_count) continue from m_devicePos, the device's own
    // position; m_pos is where the calls have put it.
    int m_count = 0;
    Point m_devicePos = {0, 0};
    Point m_pos = {0, 0};
    Point m_lastStep = {0, 0};
    Rect m_cull = kNoCull;
    bool m_joinRuns = false;
    std::unique_ptr<Point[]> m_run;
};
