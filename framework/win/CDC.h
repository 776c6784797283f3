// Device contexts: a screen, printer or preview DC, owned once and released
// when the wrapper goes out of scope. A CDC can be moved, never copied.
//
// Line drawing is cheap: with a one-pixel solid pen and a raster operation
// that gives the same result when a pixel is painted twice, MoveTo and
// LineTo only collect points (LineBatcher), and runs of LineTo reach the
// system as one PolylineTo. What was collected is drawn, and the DC's
// current position set to exactly where the calls left it, by Flush(),
// before any other operation of this class and when the wrapper is
// released. Code that draws on the handle directly (m_hDC, GetSafeHdc(), the
// HDC conversion) calls Flush() first: taking the handle draws nothing.
// On a bitmap named by SetRasterTarget (a view's picture) the lines are
// drawn by the framework's own walker, where that gives GDI's pixels.
// On a printer DC given an InkSink (SetInkSink) the lines go there instead,
// to be walked into a page image at the printer's dots: one by one, as they
// are drawn, where the sink walks them itself (a page image), else joined
// into runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

#include "framework/logic/InkSink.h"
#include "framework/logic/LineBatcher.h"
#include "framework/logic/LineRaster.h"
#include "framework/win/HandleOwners.h"

class CPaintPacer;
class CWnd;

class CDC {
public:
    // The DC drawn on, and the DC asked about the device (for a preview:
    // the printer's). Both are the same handle unless set apart.
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    CDC() = default;
    virtual ~CDC();
    CDC(CDC&& other) noexcept;
    CDC& operator=(CDC&& other) noexcept;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The handle for a direct system call; call Flush() first when lines
    // were drawn through this object.
    operator HDC() const { return GetSafeHdc(); }
    HDC GetSafeHdc() const {
        if (m_bProbing) throw WouldDraw();
        return m_hDC;
    }
    BOOL Attach(HDC hDC);
    HDC Detach();
    // Deletes an owned DC (CreateDC, CreateCompatibleDC).
    BOOL DeleteDC();
    BOOL CreateDC(const char* driver, const char* device, const char* output,
                  const DEVMODEA* initData);
    BOOL CreateCompatibleDC(CDC* pDC);
    // Takes over hDC: it is deleted with this object.
    BOOL AttachOwned(HDC hDC);
    BOOL IsPrinting() const { return m_bPrinting; }

    // While probing, the first call that could put pixels on the device
    // (a line, a fill, text, a copy, or taking the handle for a call of
    // one's own) draws nothing and throws WouldDraw instead; the setting of
    // state and the questions about it work as ever. A view asks so
    // whether its picture is empty without drawing it.
    struct WouldDraw {};
    void SetProbing(bool bProbing) {
        Settle();
        m_bProbing = bProbing;
    }

    // Lines.
    POINT MoveTo(int x, int y) {
        if (--m_untilPace == 0) Pace();
        if (m_lines == Lines::walked) {
            LinePoint old = std::exchange(m_walk.m_pos, LinePoint{x, y});
            return {old.x, old.y};
        }
        if (m_lines == Lines::inked) {
            LinePoint old = std::exchange(m_inkPos, LinePoint{x, y});
            return {old.x, old.y};
        }
        if (m_lines == Lines::unchecked) ChooseLineDrawing();
        if (m_lines == Lines::direct) return MoveToDirect(x, y);
        if (m_lines == Lines::walked || m_lines == Lines::inked) return MoveTo(x, y);
        LinePoint old = m_batcher.MoveTo({x, y});
        return {old.x, old.y};
    }
    BOOL LineTo(int x, int y) {
        if (--m_untilPace == 0) Pace();
        if (m_lines == Lines::walked) {
            LinePoint from = std::exchange(m_walk.m_pos, LinePoint{x, y});
            if (!m_walk.m_shifted && m_walk.m_raster.Segment(from, {x, y})) return TRUE;
            WalkedLineTo(from, {x, y});
            return TRUE;
        }
        // Out of line: the screen's walk above stays as short as it was.
        if (m_lines == Lines::inked) return InkedLineTo(x, y);
        if (m_lines == Lines::unchecked) ChooseLineDrawing();
        if (m_lines == Lines::direct) return ::LineTo(m_hDC, x, y);
        if (m_lines == Lines::walked || m_lines == Lines::inked) return LineTo(x, y);
        m_batcher.LineTo({x, y}, *m_sink);
        return TRUE;
    }
    POINT GetCurrentPosition() const;
    // Draws what is collected and sets the current position.
    void Flush();
    // Lets the lines be drawn by the framework's own walker straight into
    // the 32-bit top-down DIB section selected into this DC: device pixel
    // (x, y) is bits[(y - area.top) * stride + (x - area.left)]. Only where
    // that gives GDI's pixels: the walker passed its calibration, a solid
    // cosmetic pen one pixel wide, R2_COPYPEN, MM_TEXT without a world
    // transform, a clip region that is one rectangle. Else GDI draws.
    void SetRasterTarget(uint32_t* bits, int stride, const RECT& area);
    // Whether the lines collected now are drawn by the walker.
    bool IsRasterising() const { return m_lines == Lines::walked; }
    // While the walker draws the lines in unshifted logical units: the clip
    // box (left and top inside). A caller may then leave out segments that
    // can't touch it, as long as it moves to where they would have ended.
    bool GetWalkedClipBox(LineBox* box) const {
        if (m_lines != Lines::walked || m_walk.m_shifted) return false;
        *box = m_walk.m_clip;
        return true;
    }
    // Sends the lines to sink (a page image, or a count of its points)
    // where the walker gives the system's dots: a solid cosmetic pen one
    // dot wide of the sink's one ink, R2_COPYPEN, MM_TEXT with no offset
    // and no world transform, a clip region that is one rectangle. Lines
    // drawn otherwise go to GDI as ever; while probing (SetProbing) they,
    // like anything else that would draw, throw WouldDraw. nullptr: no sink.
    void SetInkSink(InkSink* sink) {
        Settle();
        m_pInkSink = sink;
    }
    // Every few thousand MoveTo and LineTo calls pacer->Tick() runs (and
    // may throw CPaintPacer::Cancelled out of them); nullptr: never.
    void SetPacer(CPaintPacer* pacer) { m_pacer = pacer; }

    // Device and coordinates.
    int GetDeviceCaps(int nIndex) const;
    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    POINT SetWindowOrg(int x, int y);
    SIZE SetWindowExt(int cx, int cy);
    POINT SetViewportOrg(int x, int y);
    SIZE SetViewportExt(int cx, int cy);
    void LPtoDP(POINT* pts, int count = 1) const;
    void DPtoLP(POINT* pts, int count = 1) const;

    // State.
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    HGDIOBJ SelectStockObject(int nIndex);
    int SetROP2(int nDrawMode);
    int SetBkMode(int nBkMode);
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);

    // Clipping.
    int GetClipBox(RECT* rect) const;
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT& r) {
        return IntersectClipRect(r.left, r.top, r.right, r.bottom);
    }
    int SelectClipRgn(HRGN hRgn);

    // Other drawing.
    void FillSolidRect(const RECT& r, COLORREF color);
    void FillRect(const RECT& r, HBRUSH hBrush);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
    BOOL BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc,
                DWORD rop);
    BOOL PolylineTo(const POINT* pts, int count);
    int DrawText(const char* text, int count, RECT* r, UINT format);
    BOOL TextOut(int x, int y, const char* text, int count);

    // Printing.
    int StartDoc(const DOCINFOA* pDocInfo);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

protected:
    // Draws what is collected and forgets the line-drawing choice: the next
    // call of MoveTo or LineTo looks at the DC again.
    void Settle();

private:
    // collected: runs to m_sink; walked: by m_walk; inked: each segment to
    // m_pInkSink.
    enum class Lines : uint8_t { unchecked, direct, collected, walked, inked };

    static constexpr int kCallsPerPace = 16384;
    void ChooseLineDrawing();
    void PickLineDrawing();
    void Pace();
    POINT MoveToDirect(int x, int y);
    // The collected runs, drawn by GDI.
    class GdiSink : public LineSink {
    public:
        HDC m_hDC = nullptr;
        void MoveTo(LinePoint to) override;
        void PolylineTo(const LinePoint* points, int count) override;
    };

    // Lines drawn by the walker straight into the DIB section's bits; a
    // segment with an end out of its range goes to GDI.
    struct Walk {
        uint32_t* m_bits = nullptr;
        int m_stride = 0;
        RECT m_area = {0, 0, 0, 0};
        LineRaster m_raster{nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
        LinePoint m_pos = {0, 0};
        // Device minus logical coordinates, when not zero.
        LinePoint m_offset = {0, 0};
        bool m_shifted = false;
        // The clip box in logical units.
        LineBox m_clip = {0, 0, 0, 0};
    };
    void WalkedLineTo(LinePoint from, LinePoint to);
    BOOL InkedLineTo(int x, int y);
    // Whether the walker may draw the lines of m_hDC as it is now, and with
    // which pen colour; fills in m_walk.
    bool ChooseRaster(int mapMode, const RECT& clip);
    // Whether the lines of m_hDC as it is now may go to m_pInkSink.
    bool ChooseInkSink();

    void ThrowIfProbing() const {
        if (m_bProbing) throw WouldDraw();
    }

    Lines m_lines = Lines::unchecked;
    bool m_bProbing = false;
    int m_untilPace = kCallsPerPace;
    CPaintPacer* m_pacer = nullptr;
    InkSink* m_pInkSink = nullptr;
    // Where the calls have put the position while lines are inked.
    LinePoint m_inkPos = {0, 0};
    // The DC when this object deletes it (CreateDC, CreateCompatibleDC).
    OwnedDC m_owned;
    LineBatcher m_batcher;
    GdiSink m_gdiSink;
    Walk m_walk;
    // Where the runs go while lines are collected.
    LineSink* m_sink = &m_gdiSink;
};

// The DC of a WM_PAINT: BeginPaint ... EndPaint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    CPaintDC(CPaintDC&&) = delete;
    PAINTSTRUCT m_ps = {};

private:
    HWND m_hWnd;
};
