// Where a printer DC sends its lines when it walks them into a page image
// instead of handing them to the system: runs of points (LineSink) of one
// ink, or, to a sink that walks them itself (TakesSegments), each segment
// as it is drawn: joining segments into runs only costs time there. The
// first colour asked for is the page's; a line of another colour is not
// taken, and the DC draws the page as vectors instead.
#pragma once

#include <cstdint>

#include "framework/logic/LineBatcher.h"
#include "framework/logic/LineWalker.h"

class InkSink : public LineSink {
public:
    // Whether lines of colour rgb (0xRRGGBB) go here.
    bool TakeInk(uint32_t rgb) {
        if (!m_hasInk) {
            m_ink = rgb;
            m_hasInk = true;
        }
        return m_ink == rgb;
    }
    uint32_t Ink() const { return m_ink; }
    // Whether the sink has seen all it needs: a DC that only records its
    // drawing drops the further lines.
    bool Satisfied() const { return m_satisfied; }

    // Whether the DC may hand this sink its segments one by one (Segment)
    // when its clip box is clip.
    virtual bool TakesSegments(const Rect& clip) const {
        (void)clip;
        return false;
    }
    // One line from a to b, half-open as the system draws it. Most lines
    // of a large drawing are short and lie where the line before did: the
    // walker of that place draws them without a call through the sink.
    void Segment(Point a, Point b) {
        if (m_recentWalker && m_recentWalker->SegmentInside(a, b)) return;
        SegmentElsewhere(a, b);
    }

protected:
    ~InkSink() = default;
    // A segment that m_recentWalker could not draw whole.
    virtual void SegmentElsewhere(Point a, Point b) {
        (void)a;
        (void)b;
    }
    // The walker of the part of the page the last segment was drawn in.
    BitLineWalker* m_recentWalker = nullptr;
    bool m_satisfied = false;

private:
    uint32_t m_ink = 0;
    bool m_hasInk = false;
};

// Counts the points of the runs, up to a limit: whether a page's drawing
// is large enough for a page image. At the limit it is satisfied, so that
// a recording DC drops the rest and asking costs about the limit's worth
// of lines.
class InkCount : public InkSink {
public:
    explicit InkCount(int64_t limit) : m_limit(limit) {}
    void MoveTo(Point) override {}
    void PolylineTo(const Point*, int count) override {
        m_points += count;
        if (m_points >= m_limit) m_satisfied = true;
    }
    int64_t Points() const { return m_points; }
    bool Reached() const { return m_satisfied; }

private:
    int64_t m_limit;
    int64_t m_points = 0;
};
