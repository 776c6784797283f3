/*
 * Carries out each MoveTo and LineTo along the route held in m_route. While that is unchecked, the
 * next line call runs Choose, which reads the DC into a LineDeviceState, lets ChooseLineRoute
 * decide and has Take set the route up; later calls go straight to it. Where the current position
 * lives depends on the route: in the DC, the batcher, the walk or m_pos, and Position() knows
 * which. The setters settle before they change anything, since lines still kept must be drawn with
 * the old settings.
 */
#include "framework/win/CLineDrawing.h"

#include <cstddef>
#include <memory>
#include <new>

#include "framework/win/CLineCalibration.h"
#include "framework/win/CPaintPacer.h"

namespace {

// Raster operations for which painting a pixel twice gives what painting it
// once gives: only there may the order and grouping of segments change.
bool PaintsIdempotently(int rop2) {
    // The test is whether doing it twice equals doing it once: R2_MASKPEN gives (D & P) & P = D &
    // P, while R2_NOT and R2_XORPEN restore the pixel the second time and so fall to the default.
    switch (rop2) {
    case R2_BLACK:
    case R2_WHITE:
    case R2_NOP:
    case R2_COPYPEN:
    case R2_NOTCOPYPEN:
    case R2_MASKPEN:
    case R2_MERGEPEN:
    case R2_MASKNOTPEN:
    case R2_MERGENOTPEN:
        return true;
    default:
        return false;
    }
}

// What the routes need to know of the pen, read once: whether it is a
// solid pen one pixel wide (its lines are exactly the pixels between their
// end points, with no joins, caps or dash pattern), and for a plain solid
// pen at most one pixel wide in a plain RGB colour, that colour (0xRRGGBB).
void ReadPen(HGDIOBJ pen, int mapMode, LineDeviceState* s) {
    switch (::GetObjectType(pen)) {
    case OBJ_PEN: {
        LOGPEN lp = {};
        if (!::GetObjectA(pen, sizeof lp, &lp)) return;
        const bool solid = lp.lopnStyle == PS_SOLID;
        // Width 0 means one pixel in every mapping mode; width 1 is one logical unit and is taken
        // as one pixel only in MM_TEXT.
        s->onePixelSolidPen =
            solid && (lp.lopnWidth.x == 0 || (lp.lopnWidth.x == 1 && mapMode == MM_TEXT));
        const COLORREF c = lp.lopnColor;
        // A non-zero top byte marks a palette index or palette-relative colour, which has no fixed
        // RGB value to write into a bitmap.
        s->plainPenColour = solid && lp.lopnWidth.x <= 1 && !(c >> 24);
        // COLORREF keeps red in the low byte, penRgb in the third: 0x000080FF (red 255, green 128)
        // becomes 0xFF8000.
        if (s->plainPenColour)
            s->penRgb = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        return;
    }
    case OBJ_EXTPEN: {
        // The structure ends in a style array of any length.
        alignas(EXTLOGPEN) char buffer[sizeof(EXTLOGPEN) + 64 * sizeof(DWORD)];
        auto* elp = reinterpret_cast<EXTLOGPEN*>(buffer);
        if (!::GetObjectA(pen, sizeof buffer, elp)) return;
        s->onePixelSolidPen = (elp->elpPenStyle & PS_TYPE_MASK) == PS_COSMETIC &&
                              (elp->elpPenStyle & PS_STYLE_MASK) == PS_SOLID;
        return;
    }
    default:
        return;
    }
}

ClipShape ClipOf(HDC hDC, Rect* box) {
    RECT clip;
    // The box comes in logical coordinates. For a complex region it is only the bounding
    // rectangle, so the returned shape has to be looked at too; box is left alone for an empty or
    // unknown clip.
    switch (::GetClipBox(hDC, &clip)) {
    case NULLREGION:
        return ClipShape::empty;
    case SIMPLEREGION:
        *box = {clip.left, clip.top, clip.right, clip.bottom};
        return ClipShape::rectangle;
    case COMPLEXREGION:
        *box = {clip.left, clip.top, clip.right, clip.bottom};
        return ClipShape::region;
    default:
        return ClipShape::unknown;
    }
}

bool WalkerTrusted() { return CLineCalibration::IsWalkerTrusted(); }

LineDeviceState ReadState(HDC hDC, bool hasTarget, POINT* originOffset) {
    LineDeviceState s;
    DWORD type = ::GetObjectType(hDC);
    s.recordsEverything = type == OBJ_METADC || type == OBJ_ENHMETADC;
    if (s.recordsEverything) return s;
    const int mapMode = ::GetMapMode(hDC);
    HGDIOBJ pen = ::GetCurrentObject(hDC, OBJ_PEN);
    ReadPen(pen, mapMode, &s);
    const int rop2 = ::GetROP2(hDC);
    s.paintsIdempotently = PaintsIdempotently(rop2);
    s.copyPen = rop2 == R2_COPYPEN;
    // With no scaling, world transform or mirroring, device and logical coordinates differ by the
    // origins alone.
    s.pixelUnits = mapMode == MM_TEXT && ::GetGraphicsMode(hDC) == GM_COMPATIBLE &&
                   ::GetLayout(hDC) == 0;
    POINT windowOrg, viewportOrg;
    const bool origins =
        ::GetWindowOrgEx(hDC, &windowOrg) && ::GetViewportOrgEx(hDC, &viewportOrg);
    s.originsAgree = origins && windowOrg.x == viewportOrg.x && windowOrg.y == viewportOrg.y;
    // Device is logical minus window origin plus viewport origin: origins of 100 and 10 give an
    // offset of -90, so logical x 100 is device x 10.
    if (origins)
        *originOffset = {viewportOrg.x - windowOrg.x, viewportOrg.y - windowOrg.y};
    s.clip = ClipOf(hDC, &s.clipBox);
    s.hasWalkerTarget = hasTarget && origins;
    // Passed as a function, not a result, so that reading the state does not itself set off or
    // wait for a calibration.
    s.walkerTrusted = WalkerTrusted;
    return s;
}

}  // namespace

static_assert(sizeof(Point) == sizeof(POINT) && offsetof(POINT, y) == offsetof(Point, y),
              "runs are handed to PolylineTo as they are");

CLineDrawing::CLineDrawing() = default;

// Kept lines are drawn here, so the DC must still be valid unless SetDC(nullptr) has let go of it
// before.
CLineDrawing::~CLineDrawing() { Flush(); }

void CLineDrawing::TakeFrom(CLineDrawing& other) {
    Settle();
    // Settling leaves other's route unchecked or dropped, so a drawing that was dropping its lines
    // goes on dropping them here.
    other.Settle();
    m_hDC = std::exchange(other.m_hDC, nullptr);
    m_bits = std::exchange(other.m_bits, nullptr);
    m_stride = other.m_stride;
    m_area = other.m_area;
    m_pacer = std::exchange(other.m_pacer, nullptr);
    m_pInkSink = std::exchange(other.m_pInkSink, nullptr);
    m_recording = std::exchange(other.m_recording, false);
    m_recordedOther = std::exchange(other.m_recordedOther, false);
    m_cancelled = std::exchange(other.m_cancelled, false);
    m_pos = other.m_pos;
    m_batcher = std::move(other.m_batcher);
    // other's walk stays: it hands refused segments to other's GDI sink.
    m_route = std::exchange(other.m_route, Route::unchecked);
    // other.m_sink may point at other's own GDI sink, so it is not taken over.
    m_sink = &m_gdiSink;
}

void CLineDrawing::SetDC(HDC hDC) {
    Settle();
    m_hDC = hDC;
    // Settle keeps a dropped route; this ends it, though Choose drops the lines on the new DC
    // again while a cancel or a noted drawing stands.
    m_route = Route::unchecked;
}

void CLineDrawing::SetWalkerTarget(uint32_t* bits, int stride, const RECT& area) {
    Settle();
    m_bits = bits;
    m_stride = stride;
    m_area = area;
}

void CLineDrawing::SetInkSink(InkSink* sink) {
    // Runs still kept go to the old sink here, so it must still exist at this point.
    Settle();
    m_pInkSink = sink;
}

void CLineDrawing::SetPacer(CPaintPacer* pacer) {
    Settle();
    m_pacer = pacer;
    m_cancelled = false;
    m_route = Route::unchecked;
}

void CLineDrawing::SetRecording(bool recording) {
    Settle();
    m_recording = recording;
    // Cleared on switching off as well as on, so RecordedOtherDrawing() has to be read before
    // recording is turned off.
    m_recordedOther = false;
    m_route = Route::unchecked;
}

bool CLineDrawing::BeginOtherDrawing() {
    Settle();
    if (m_recording) {
        m_recordedOther = true;
        POINT pos = Position();
        Drop({pos.x, pos.y});
    }
    return !m_recording && !m_cancelled;
}

LineRoute CLineDrawing::CurrentRoute() {
    if (m_route == Route::unchecked) Choose();
    switch (m_route) {
    case Route::batched:
        return LineRoute::batched;
    case Route::walked:
    case Route::shiftedWalk:
        return LineRoute::walked;
    case Route::inkBatched:
        return LineRoute::inkBatched;
    case Route::inked:
        return LineRoute::inked;
    default:
        return LineRoute::direct;
    }
}

// ---- the choice --------------------------------------------------------------

void CLineDrawing::Choose() {
    POINT pos = {0, 0};
    // The fallback is set first: with no DC, no readable position or a Take that returns early,
    // lines go to the system one by one.
    m_route = Route::direct;
    if (!m_hDC || !::GetCurrentPositionEx(m_hDC, &pos)) return;
    if (m_cancelled || m_recordedOther) {
        Drop({pos.x, pos.y});
        return;
    }
    POINT offset = {0, 0};
    const LineDeviceState state = ReadState(m_hDC, m_bits != nullptr, &offset);
    m_offset = {offset.x, offset.y};
    Take(ChooseLineRoute(state, m_pInkSink), state, pos);
    const bool toSink = m_route == Route::inked || m_route == Route::inkBatched;
    if (m_recording && !toSink) {  // these lines would reach the device
        m_recordedOther = true;
        Drop({pos.x, pos.y});
    }
}

void CLineDrawing::Take(const LineRouteChoice& choice, const LineDeviceState& state, POINT pos) {
    const Point at = {pos.x, pos.y};
    switch (choice.route) {
    case LineRoute::direct:
        return;
    case LineRoute::walked:
        // If the walk cannot be made, control leaves the switch and sets up the batched route
        // instead.
        if (StartWalk(state, pos)) return;
        break;
    case LineRoute::inked:
        m_pos = at;
        m_route = Route::inked;
        return;
    case LineRoute::inkBatched:
        if (!m_batcher.Begin(at, choice.cull, choice.joinRuns)) return;
        m_sink = m_pInkSink;
        m_route = Route::inkBatched;
        return;
    case LineRoute::batched:
        break;
    }
    if (!m_batcher.Begin(at, choice.cull, choice.joinRuns)) return;
    m_gdiSink.m_hDC = m_hDC;
    m_sink = &m_gdiSink;
    m_route = Route::batched;
}

bool CLineDrawing::StartWalk(const LineDeviceState& state, POINT pos) {
    if (!m_walk) {
        try {
            m_walk = std::make_unique<ParallelLineWalk>(&m_gdiSink, &m_walkThreads,
                                                        CWalkThreads::HelperCount());
        } catch (std::bad_alloc&) {
            return false;  // the system draws
        }
    }
    const Rect& clip = state.clipBox;
    const Rect area = {m_area.left, m_area.top, m_area.right, m_area.bottom};
    const Rect device = {clip.left + m_offset.x, clip.top + m_offset.y,
                            clip.right + m_offset.x, clip.bottom + m_offset.y};
    ::GdiFlush();  // what GDI drew before is in the bits
    m_gdiSink.m_hDC = m_hDC;
    if (m_offset.x != 0 || m_offset.y != 0) {
        m_shiftedWalker = LineWalker(m_bits, m_stride, area, device, state.penRgb);
        m_pos = {pos.x, pos.y};
        m_route = Route::shiftedWalk;
        return true;
    }
    // The offset is zero here, so the logical clip box is already in device coordinates.
    m_walk->Start({m_bits, m_stride, area, clip, state.penRgb}, {pos.x, pos.y});
    m_route = Route::walked;
    return true;
}

// ---- lines ------------------------------------------------------------------

POINT CLineDrawing::MoveToElsewhere(int x, int y) {
    if (m_route == Route::unchecked) Choose();
    const Point to = {x, y};
    Point old;
    switch (m_route) {
    case Route::walked:
        old = m_walk->Position();
        m_walk->MoveTo(to);
        break;
    case Route::direct: {
        POINT before = {0, 0};
        ::MoveToEx(m_hDC, x, y, &before);
        return before;
    }
    case Route::batched:
    case Route::inkBatched:
        old = m_batcher.MoveTo(to);
        break;
    default:
        old = std::exchange(m_pos, to);
        break;
    }
    return {old.x, old.y};
}

BOOL CLineDrawing::LineToElsewhere(int x, int y) {
    if (m_route == Route::unchecked) Choose();
    const Point to = {x, y};
    switch (m_route) {
    case Route::walked:
        m_walk->LineTo(to);
        return TRUE;
    case Route::direct:
        return ::LineTo(m_hDC, x, y);
    case Route::batched:
        m_batcher.LineTo(to, *m_sink);
        return TRUE;
    case Route::inkBatched:
        m_batcher.LineTo(to, *m_sink);
        // Drop does not flush the batcher: points it still holds are left out, as they can no
        // longer change the answer.
        if (m_recording && m_pInkSink->Satisfied()) Drop(m_batcher.Position());
        return TRUE;
    case Route::shiftedWalk:
        ShiftedLineTo(std::exchange(m_pos, to), to);
        return TRUE;
    case Route::inked:
        m_pInkSink->Segment(std::exchange(m_pos, to), to);
        return TRUE;
    default:
        m_pos = to;
        return TRUE;
    }
}

void CLineDrawing::ShiftedLineTo(Point from, Point to) {
    const Point off = m_offset;
    // Added in 64 bits, as the sum may leave the int range: 2147483600 + 100 does not fit, so that
    // segment goes to GDI instead, in logical coordinates because the DC applies the offset
    // itself.
    int64_t ax = int64_t(from.x) + off.x, ay = int64_t(from.y) + off.y;
    int64_t bx = int64_t(to.x) + off.x, by = int64_t(to.y) + off.y;
    Point a = {int32_t(ax), int32_t(ay)}, b = {int32_t(bx), int32_t(by)};
    bool fits = ax == a.x && ay == a.y && bx == b.x && by == b.y;
    if (fits && m_shiftedWalker.Segment(a, b)) return;
    m_gdiSink.Segment(from, to);
}

POINT CLineDrawing::Position() const {
    Point pos = m_pos;
    switch (m_route) {
    case Route::walked:
        pos = m_walk->Position();
        break;
    case Route::batched:
    case Route::inkBatched:
        pos = m_batcher.Position();
        break;
    case Route::unchecked:
    case Route::direct: {
        POINT p = {0, 0};
        ::GetCurrentPositionEx(m_hDC, &p);
        return p;
    }
    default:
        break;
    }
    return {pos.x, pos.y};
}

void CLineDrawing::Flush() {
    switch (m_route) {
    case Route::batched:
    case Route::inkBatched:
        m_batcher.Flush(*m_sink);
        return;
    case Route::walked:
        // Finish comes first because segments the walker refuses go through GDI and move the DC's
        // position; the MoveToEx after it puts that right.
        m_walk->Finish();
        ::MoveToEx(m_hDC, m_walk->Position().x, m_walk->Position().y, nullptr);
        return;
    case Route::shiftedWalk:
    case Route::inked:
    case Route::dropped:
        ::MoveToEx(m_hDC, m_pos.x, m_pos.y, nullptr);
        return;
    default:
        return;
    }
}

void CLineDrawing::Pace() {
    // Reset even without a pacer: MoveTo and LineTo test the counter for exactly 0, and it would
    // otherwise run on below it.
    m_untilPace = kCallsPerPace;
    if (!m_pacer || m_cancelled) return;
    m_pacer->Tick();
    if (!m_pacer->IsCancelled()) return;
    m_cancelled = true;
    // Read before Drop, because once the route is dropped Position() answers from m_pos. Pace runs
    // ahead of the call that triggered it, so that call's line is already dropped.
    POINT pos = Position();
    Drop({pos.x, pos.y});
}

// The drawing's outcome is known: every further line is dropped. What the
// walk keeps is drawn first, which also ends its helpers.
void CLineDrawing::Drop(Point pos) {
    if (m_route == Route::walked) m_walk->Finish();  // its helpers end
    m_pos = pos;
    m_route = Route::dropped;
}

void CLineDrawing::GdiSink::MoveTo(Point to) { ::MoveToEx(m_hDC, to.x, to.y, nullptr); }

// The run starts at the DC's current position and leaves it at the last point, so a MoveTo is
// needed only where a run does not continue the one before.
void CLineDrawing::GdiSink::PolylineTo(const Point* points, int count) {
    ::PolylineTo(m_hDC, reinterpret_cast<const POINT*>(points), static_cast<DWORD>(count));
}

void CLineDrawing::GdiSink::Segment(Point a, Point b) {
    ::MoveToEx(m_hDC, a.x, a.y, nullptr);
    ::LineTo(m_hDC, b.x, b.y);
}
