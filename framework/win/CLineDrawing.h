// How a CDC draws its lines. MoveTo and LineTo come here and go the way
// chosen (LineRoute) from the DC's state when the first of them comes after
// a change: to the system one by one, to the system as runs of points, into
// the view's bitmap by the framework's walker (culled and walked a block of
// points at a time, a large drawing's blocks on helper threads:
// ParallelLineWalk), or to a printer page's ink sink.
// Settle() draws what is kept, puts the DC's current position where the
// calls left it and forgets the choice: the CDC calls it before anything
// else touches the DC, so the handle is always up to date.
//
// Two modes let a drawing run to its end without reaching the device:
//  - recording: lines go to the ink sink where they can; the first thing
//    that would put dots on the device otherwise is noted
//    (RecordedOtherDrawing) and from then on every line is dropped;
//  - a pacer's cancel (CPaintPacer::IsCancelled, asked every few thousand
//    calls after its Tick): every further line is dropped.
// An ink sink that has seen enough (InkSink::Satisfied) while recording
// also ends the lines: the answer is known.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "framework/logic/InkSink.h"
#include "framework/logic/LineBatcher.h"
#include "framework/logic/LineWalker.h"
#include "framework/logic/LineRoute.h"
#include "framework/logic/ParallelLineWalk.h"
#include "framework/win/CWalkThreads.h"

class CPaintPacer;

class CLineDrawing {
public:
    CLineDrawing();
    ~CLineDrawing();
    CLineDrawing(const CLineDrawing&) = delete;
    CLineDrawing& operator=(const CLineDrawing&) = delete;
    // Takes other's DC and settings; other is settled first and keeps none.
    void TakeFrom(CLineDrawing& other);

    // The DC the lines are drawn on (settles first).
    void SetDC(HDC hDC);

    POINT MoveTo(int x, int y) {
        if (--m_untilPace == 0) Pace();
        if (m_route == Route::walked) {
            Point old = m_walk->Position();
            m_walk->MoveTo({x, y});
            return {old.x, old.y};
        }
        if (m_route == Route::dropped) {  // as cheap as can be: the drawing runs on
            Point old = std::exchange(m_pos, Point{x, y});
            return {old.x, old.y};
        }
        return MoveToElsewhere(x, y);
    }
    BOOL LineTo(int x, int y) {
        if (--m_untilPace == 0) Pace();
        if (m_route == Route::walked) {
            m_walk->LineTo({x, y});
            return TRUE;
        }
        if (m_route == Route::dropped) {
            m_pos = {x, y};
            return TRUE;
        }
        if (m_route == Route::inked) {  // a printer page's image
            m_pInkSink->Segment(std::exchange(m_pos, Point{x, y}), {x, y});
            return TRUE;
        }
        return LineToElsewhere(x, y);
    }
    POINT Position() const;
    // Draws what is kept and sets the DC's current position.
    void Flush();
    // Flush(), and the next line looks at the DC again.
    void Settle() {
        Flush();
        if (m_route != Route::dropped) m_route = Route::unchecked;
    }
    // Before a call that could put dots on the device: settles, and says
    // whether the call is to be made (not while recording, where it is
    // noted instead, nor after a cancel).
    bool BeginOtherDrawing();

    // The 32-bit top-down DIB section selected into the DC: device pixel
    // (x, y) is bits[(y - area.top) * stride + (x - area.left)].
    void SetWalkerTarget(uint32_t* bits, int stride, const RECT& area);
    // A printer page's ink sink; nullptr: none.
    void SetInkSink(InkSink* sink);
    // Ticked every kCallsPerPace lines; nullptr: none (and no cancel).
    void SetPacer(CPaintPacer* pacer);
    void SetRecording(bool recording);
    bool RecordedOtherDrawing() const { return m_recordedOther; }
    // The way the lines go now (after the choice a line would make).
    LineRoute CurrentRoute();

private:
    // dropped: the position is kept, nothing drawn; shiftedWalk: walked
    // one segment at a time, moved by the DC's origin offset.
    enum class Route : uint8_t {
        unchecked, direct, batched, walked, shiftedWalk, inkBatched, inked, dropped
    };
    static constexpr int kCallsPerPace = 16384;

    // The system's line calls: the runs of the batched route, and the
    // segments the walker leaves.
    class GdiSink : public LineSink, public RefusedSegments {
    public:
        HDC m_hDC = nullptr;
        void MoveTo(Point to) override;
        void PolylineTo(const Point* points, int count) override;
        void Segment(Point a, Point b) override;
    };

    POINT MoveToElsewhere(int x, int y);
    BOOL LineToElsewhere(int x, int y);
    void Choose();
    void Take(const LineRouteChoice& choice, const LineDeviceState& state, POINT pos);
    bool StartWalk(const LineDeviceState& state, POINT pos);
    void ShiftedLineTo(Point from, Point to);
    void Pace();
    void Drop(Point pos);

    HDC m_hDC = nullptr;
    Route m_route = Route::unchecked;
    bool m_recording = false;
    bool m_recordedOther = false;
    bool m_cancelled = false;
    int m_untilPace = kCallsPerPace;
    CPaintPacer* m_pacer = nullptr;
    InkSink* m_pInkSink = nullptr;
    // The walker target.
    uint32_t* m_bits = nullptr;
    int m_stride = 0;
    RECT m_area = {0, 0, 0, 0};
    // The position on the routes that keep no points of their own.
    Point m_pos = {0, 0};
    // Device minus logical coordinates on the shifted walk.
    Point m_offset = {0, 0};
    LineWalker m_shiftedWalker{nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    // Before the walk, which joins its threads when it goes.
    CWalkThreads m_walkThreads;
    std::unique_ptr<ParallelLineWalk> m_walk;
    LineBatcher m_batcher;
    GdiSink m_gdiSink;
    LineSink* m_sink = &m_gdiSink;
};
