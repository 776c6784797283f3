#include "framework/win/CDC.h"

#include <cstddef>
#include <utility>

#include "framework/win/CLineCalibration.h"
#include "framework/win/CPaintPacer.h"
#include "framework/win/CWnd.h"

namespace {

// Raster operations for which painting a pixel twice gives what painting it
// once gives: only there may the order and grouping of segments change.
bool PaintsIdempotently(int rop2) {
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

// A solid pen one pixel wide: its lines are exactly the pixels between
// their end points, with no joins, caps or dash pattern.
bool HasOnePixelSolidPen(HDC hDC, int mapMode) {
    HGDIOBJ pen = ::GetCurrentObject(hDC, OBJ_PEN);
    switch (::GetObjectType(pen)) {
    case OBJ_PEN: {
        LOGPEN lp = {};
        if (!::GetObjectA(pen, sizeof lp, &lp)) return false;
        return lp.lopnStyle == PS_SOLID &&
               (lp.lopnWidth.x == 0 ||
                (lp.lopnWidth.x == 1 && mapMode == MM_TEXT));
    }
    case OBJ_EXTPEN: {
        // The structure ends in a style array of any length.
        alignas(EXTLOGPEN) char buffer[sizeof(EXTLOGPEN) + 64 * sizeof(DWORD)];
        auto* elp = reinterpret_cast<EXTLOGPEN*>(buffer);
        if (!::GetObjectA(pen, sizeof buffer, elp)) return false;
        return (elp->elpPenStyle & PS_TYPE_MASK) == PS_COSMETIC &&
               (elp->elpPenStyle & PS_STYLE_MASK) == PS_SOLID;
    }
    default:
        return false;
    }
}

// The colour of the DC's pen if it is a solid cosmetic pen one pixel wide
// in a plain RGB colour (MM_TEXT assumed).
bool SolidCosmeticPenColor(HDC hDC, COLORREF* color) {
    HGDIOBJ pen = ::GetCurrentObject(hDC, OBJ_PEN);
    if (::GetObjectType(pen) != OBJ_PEN) return false;
    LOGPEN lp = {};
    if (!::GetObjectA(pen, sizeof lp, &lp)) return false;
    if (lp.lopnStyle != PS_SOLID || lp.lopnWidth.x > 1 || (lp.lopnColor >> 24))
        return false;
    *color = lp.lopnColor;
    return true;
}

}  // namespace

static_assert(sizeof(LinePoint) == sizeof(POINT) &&
                  offsetof(POINT, y) == offsetof(LinePoint, y),
              "runs are handed to PolylineTo as they are");

CDC::~CDC() {
    Flush();
    // m_owned deletes a DC this object made or was given.
}

CDC::CDC(CDC&& other) noexcept { *this = std::move(other); }

CDC& CDC::operator=(CDC&& other) noexcept {
    if (this == &other) return *this;
    DeleteDC();
    other.Settle();
    m_hDC = std::exchange(other.m_hDC, nullptr);
    m_hAttribDC = std::exchange(other.m_hAttribDC, nullptr);
    m_bPrinting = std::exchange(other.m_bPrinting, FALSE);
    m_owned = std::move(other.m_owned);
    m_batcher = std::move(other.m_batcher);
    m_walk = other.m_walk;
    other.m_walk.m_bits = nullptr;
    m_sink = &m_gdiSink;
    m_pacer = std::exchange(other.m_pacer, nullptr);
    m_pInkSink = std::exchange(other.m_pInkSink, nullptr);
    m_bProbing = std::exchange(other.m_bProbing, false);
    m_lines = Lines::unchecked;
    return *this;
}

BOOL CDC::Attach(HDC hDC) {
    if (!hDC || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_lines = Lines::unchecked;
    return TRUE;
}

BOOL CDC::AttachOwned(HDC hDC) {
    if (!Attach(hDC)) return FALSE;
    m_owned.Reset(hDC);
    return TRUE;
}

HDC CDC::Detach() {
    Settle();
    m_owned.Detach();
    m_lines = Lines::unchecked;
    m_hAttribDC = nullptr;
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    Settle();
    m_owned.Reset();
    m_hDC = m_hAttribDC = nullptr;
    return TRUE;
}

BOOL CDC::CreateDC(const char* driver, const char* device, const char* output,
                   const DEVMODEA* initData) {
    if (m_hDC) return FALSE;
    return AttachOwned(::CreateDCA(driver, device, output, initData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_hDC) return FALSE;
    if (pDC) pDC->Flush();
    return AttachOwned(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

// ---- lines ------------------------------------------------------------------

void CDC::ChooseLineDrawing() {
    // A move alone draws nothing, but usually a line follows.
    if (!m_pInkSink) ThrowIfProbing();
    PickLineDrawing();
    const bool toSink = m_lines == Lines::inked || (m_lines == Lines::collected && m_sink == m_pInkSink);
    if (m_bProbing && !toSink) {
        m_lines = Lines::unchecked;
        throw WouldDraw();
    }
}

void CDC::PickLineDrawing() {
    m_lines = Lines::direct;
    if (!m_hDC) return;
    DWORD type = ::GetObjectType(m_hDC);
    if (type == OBJ_METADC || type == OBJ_ENHMETADC) return;  // record all
    int mapMode = ::GetMapMode(m_hDC);
    if (!HasOnePixelSolidPen(m_hDC, mapMode) ||
        !PaintsIdempotently(::GetROP2(m_hDC)))
        return;
    POINT pos;
    if (!::GetCurrentPositionEx(m_hDC, &pos)) return;
    LineBox cull = LineBatcher::kNoCull;
    bool joinRuns = false;
    // Only where a logical unit is a pixel does the clip box say exactly
    // which pixels a segment may touch.
    bool raster = false;
    if (mapMode == MM_TEXT && ::GetGraphicsMode(m_hDC) == GM_COMPATIBLE &&
        ::GetLayout(m_hDC) == 0) {
        joinRuns = true;
        RECT clip;
        int kind = ::GetClipBox(m_hDC, &clip);
        if (kind == NULLREGION)
            cull = {0, 0, 0, 0};
        else if (kind != ERROR)
            cull = {clip.left, clip.top, clip.right, clip.bottom};
        if (m_pInkSink && kind == SIMPLEREGION && ChooseInkSink()) {
            if (m_pInkSink->TakesSegments(cull)) {
                m_inkPos = {pos.x, pos.y};
                m_lines = Lines::inked;
                return;
            }
            if (m_batcher.Begin({pos.x, pos.y}, cull, true)) {
                m_sink = m_pInkSink;
                m_lines = Lines::collected;
                return;
            }
        }
        raster = kind == SIMPLEREGION && ChooseRaster(mapMode, clip);
    }
    if (raster) {
        ::GdiFlush();  // what GDI drew before is in the bits
        m_walk.m_pos = {pos.x, pos.y};
        m_lines = Lines::walked;
        return;
    }
    if (!m_batcher.Begin({pos.x, pos.y}, cull, joinRuns)) return;
    m_gdiSink.m_hDC = m_hDC;
    m_sink = &m_gdiSink;
    m_lines = Lines::collected;
}

POINT CDC::MoveToDirect(int x, int y) {
    POINT old = {0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

void CDC::GdiSink::MoveTo(LinePoint to) {
    ::MoveToEx(m_hDC, to.x, to.y, nullptr);
}

void CDC::GdiSink::PolylineTo(const LinePoint* points, int count) {
    ::PolylineTo(m_hDC, reinterpret_cast<const POINT*>(points),
                 static_cast<DWORD>(count));
}

void CDC::Flush() {
    if (m_lines == Lines::collected) m_batcher.Flush(*m_sink);
    if (m_lines == Lines::walked)
        ::MoveToEx(m_hDC, m_walk.m_pos.x, m_walk.m_pos.y, nullptr);
    if (m_lines == Lines::inked) ::MoveToEx(m_hDC, m_inkPos.x, m_inkPos.y, nullptr);
}

void CDC::Pace() {
    m_untilPace = kCallsPerPace;
    if (m_pacer) m_pacer->Tick();
}

void CDC::SetRasterTarget(uint32_t* bits, int stride, const RECT& area) {
    Settle();
    m_walk.m_bits = bits;
    m_walk.m_stride = stride;
    m_walk.m_area = area;
}

bool CDC::ChooseRaster(int mapMode, const RECT& clip) {
    Walk& r = m_walk;
    if (!r.m_bits || mapMode != MM_TEXT || ::GetROP2(m_hDC) != R2_COPYPEN)
        return false;
    COLORREF color;
    if (!SolidCosmeticPenColor(m_hDC, &color)) return false;
    POINT windowOrg, viewportOrg;
    if (!::GetWindowOrgEx(m_hDC, &windowOrg) ||
        !::GetViewportOrgEx(m_hDC, &viewportOrg))
        return false;
    if (!CLineCalibration::IsWalkerTrusted()) return false;
    r.m_offset = {viewportOrg.x - windowOrg.x, viewportOrg.y - windowOrg.y};
    r.m_shifted = r.m_offset.x != 0 || r.m_offset.y != 0;
    r.m_clip = {clip.left, clip.top, clip.right, clip.bottom};
    RECT device = {clip.left + r.m_offset.x, clip.top + r.m_offset.y,
                   clip.right + r.m_offset.x, clip.bottom + r.m_offset.y};
    uint32_t pixel = (uint32_t(GetRValue(color)) << 16) |
                     (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
    r.m_raster = LineRaster(
        r.m_bits, r.m_stride,
        {r.m_area.left, r.m_area.top, r.m_area.right, r.m_area.bottom},
        {device.left, device.top, device.right, device.bottom}, pixel);
    return true;
}

bool CDC::ChooseInkSink() {
    if (::GetROP2(m_hDC) != R2_COPYPEN) return false;
    COLORREF color;
    if (!SolidCosmeticPenColor(m_hDC, &color)) return false;
    POINT windowOrg, viewportOrg;
    if (!::GetWindowOrgEx(m_hDC, &windowOrg) || !::GetViewportOrgEx(m_hDC, &viewportOrg) ||
        windowOrg.x != viewportOrg.x || windowOrg.y != viewportOrg.y)
        return false;
    if (!CLineCalibration::IsWalkerTrusted()) return false;  // the image would not be the system's dots
    uint32_t rgb = (uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) |
                   GetBValue(color);
    return m_pInkSink->TakeInk(rgb);
}

void CDC::WalkedLineTo(LinePoint from, LinePoint to) {
    const LinePoint off = m_walk.m_offset;
    int64_t ax = int64_t(from.x) + off.x, ay = int64_t(from.y) + off.y;
    int64_t bx = int64_t(to.x) + off.x, by = int64_t(to.y) + off.y;
    LinePoint a = {int32_t(ax), int32_t(ay)}, b = {int32_t(bx), int32_t(by)};
    bool fits = ax == a.x && ay == a.y && bx == b.x && by == b.y;
    if (m_walk.m_shifted && fits && m_walk.m_raster.Segment(a, b)) return;
    ::MoveToEx(m_hDC, from.x, from.y, nullptr);
    ::LineTo(m_hDC, to.x, to.y);
}

BOOL CDC::InkedLineTo(int x, int y) {
    m_pInkSink->Segment(std::exchange(m_inkPos, LinePoint{x, y}), {x, y});
    return TRUE;
}

void CDC::Settle() {
    Flush();
    m_lines = Lines::unchecked;
}

POINT CDC::GetCurrentPosition() const {
    if (m_lines == Lines::walked) return {m_walk.m_pos.x, m_walk.m_pos.y};
    if (m_lines == Lines::inked) return {m_inkPos.x, m_inkPos.y};
    if (m_lines == Lines::collected) {
        LinePoint pos = m_batcher.Position();
        return {pos.x, pos.y};
    }
    POINT p = {0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
}

BOOL CDC::PolylineTo(const POINT* pts, int count) {
    ThrowIfProbing();
    Settle();
    return ::PolylineTo(m_hDC, pts, static_cast<DWORD>(count));
}

// ---- device and coordinates -------------------------------------------------

int CDC::GetDeviceCaps(int nIndex) const {
    return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, nIndex);
}

int CDC::SetMapMode(int nMapMode) {
    Settle();
    return ::SetMapMode(m_hDC, nMapMode);
}

int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }

POINT CDC::SetWindowOrg(int x, int y) {
    Settle();
    POINT old = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

SIZE CDC::SetWindowExt(int cx, int cy) {
    Settle();
    SIZE old = {0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return old;
}

POINT CDC::SetViewportOrg(int x, int y) {
    Settle();
    POINT old = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

SIZE CDC::SetViewportExt(int cx, int cy) {
    Settle();
    SIZE old = {0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return old;
}

void CDC::LPtoDP(POINT* pts, int count) const {
    ::LPtoDP(m_hDC, pts, count);
}

void CDC::DPtoLP(POINT* pts, int count) const {
    ::DPtoLP(m_hDC, pts, count);
}

// ---- state ------------------------------------------------------------------

int CDC::SaveDC() {
    Settle();
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int nSavedDC) {
    Settle();
    return ::RestoreDC(m_hDC, nSavedDC);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    Settle();
    return ::SelectObject(m_hDC, hObject);
}

HGDIOBJ CDC::SelectStockObject(int nIndex) {
    return SelectObject(::GetStockObject(nIndex));
}

int CDC::SetROP2(int nDrawMode) {
    Settle();
    return ::SetROP2(m_hDC, nDrawMode);
}

int CDC::SetBkMode(int nBkMode) {
    Settle();
    return ::SetBkMode(m_hDC, nBkMode);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    Settle();
    return ::SetBkColor(m_hDC, color);
}

COLORREF CDC::SetTextColor(COLORREF color) {
    Settle();
    return ::SetTextColor(m_hDC, color);
}

// ---- clipping ---------------------------------------------------------------

int CDC::GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    Settle();
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}

int CDC::SelectClipRgn(HRGN hRgn) {
    Settle();
    return ::SelectClipRgn(m_hDC, hRgn);
}

// ---- other drawing ----------------------------------------------------------

void CDC::FillSolidRect(const RECT& r, COLORREF color) {
    ThrowIfProbing();
    Settle();
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillRect(const RECT& r, HBRUSH hBrush) {
    ThrowIfProbing();
    Settle();
    ::FillRect(m_hDC, &r, hBrush);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    ThrowIfProbing();
    Settle();
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    ThrowIfProbing();
    Settle();
    return ::PatBlt(m_hDC, x, y, w, h, rop);
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc,
                 DWORD rop) {
    ThrowIfProbing();
    Settle();
    if (pSrc) pSrc->Flush();
    HDC src = pSrc ? pSrc->m_hDC : nullptr;
    return ::BitBlt(m_hDC, x, y, w, h, src, xSrc, ySrc, rop);
}

int CDC::DrawText(const char* text, int count, RECT* r, UINT format) {
    ThrowIfProbing();
    Settle();
    return ::DrawTextA(m_hDC, text, count, r, format);
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    ThrowIfProbing();
    Settle();
    return ::TextOutA(m_hDC, x, y, text, count);
}

// ---- printing ---------------------------------------------------------------

int CDC::StartDoc(const DOCINFOA* pDocInfo) {
    Settle();
    return ::StartDocA(m_hDC, pDocInfo);
}

int CDC::StartPage() {
    Settle();
    return ::StartPage(m_hDC);
}

int CDC::EndPage() {
    Settle();
    return ::EndPage(m_hDC);
}

int CDC::EndDoc() {
    Settle();
    return ::EndDoc(m_hDC);
}

int CDC::AbortDoc() {
    Settle();
    return ::AbortDoc(m_hDC);
}

// ---- window DCs -------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
