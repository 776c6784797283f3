// Device contexts: a screen, printer or preview DC, owned once and released
// when the wrapper goes out of scope.
//
// Line drawing is cheap: with a one-pixel solid pen and a raster operation
// that gives the same result when a pixel is painted twice, MoveTo and
// LineTo only collect points, and runs of LineTo reach the system as one
// PolylineTo. Left out, since they change no pixel: a segment of no length
// and, in MM_TEXT (logical units are pixels), a segment wholly on the outer
// side of one edge of the clip box. In MM_TEXT a segment that goes on in the
// direction of the one before it is joined to it. What was collected is
// drawn, and the DC's current position set to exactly where the calls left
// it, before any other operation of this class and when the wrapper is
// released. Code that draws on m_hDC directly calls Flush() first (the
// handle from GetSafeHdc() or the HDC conversion is ready for that).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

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
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The handle for a direct system call: what was collected is drawn first.
    operator HDC() const { return GetSafeHdc(); }
    HDC GetSafeHdc() const;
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

    // Lines.
    POINT MoveTo(int x, int y) {
        if (m_lines == Lines::unchecked) ChooseLineDrawing();
        if (m_lines == Lines::direct) return MoveToDirect(x, y);
        POINT old = m_pos;
        m_pos = {x, y};
        return old;
    }
    BOOL LineTo(int x, int y) {
        if (m_lines == Lines::unchecked) ChooseLineDrawing();
        if (m_lines == Lines::direct) return ::LineTo(m_hDC, x, y);
        POINT from = m_pos;
        m_pos = {x, y};
        if (IsHidden(from, m_pos)) return TRUE;
        if (m_count && m_count < kRunCapacity &&
            from.x == m_run[m_count - 1].x && from.y == m_run[m_count - 1].y) {
            POINT step = {x - from.x, y - from.y};
            if (m_joinRuns && SameDirection(step, m_lastStep))
                m_run[m_count - 1] = m_pos;
            else
                m_run[m_count++] = m_pos;
            m_lastStep = step;
            return TRUE;
        }
        StartRun(from);
        return TRUE;
    }
    POINT GetCurrentPosition() const;
    // Draws what is collected and sets the current position.
    void Flush() const;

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
    BOOL m_bOwned = FALSE;
    // Draws what is collected and forgets the line-drawing choice: the next
    // call of MoveTo or LineTo looks at the DC again.
    void Settle() const;

private:
    enum class Lines : uint8_t { unchecked, direct, collected };
    static constexpr int kRunCapacity = 8192;

    bool IsHidden(POINT a, POINT b) const {
        return (a.x < m_cull.left && b.x < m_cull.left) ||
               (a.x >= m_cull.right && b.x >= m_cull.right) ||
               (a.y < m_cull.top && b.y < m_cull.top) ||
               (a.y >= m_cull.bottom && b.y >= m_cull.bottom) ||
               (a.x == b.x && a.y == b.y);
    }
    // Whether step a goes on in the direction of step b.
    static bool SameDirection(POINT a, POINT b) {
        if (IsShort(a) && IsShort(b))
            return a.x * b.y == a.y * b.x && a.x * b.x + a.y * b.y > 0;
        return SameDirectionLong(a, b);
    }
    static bool IsShort(POINT p) {  // products of two fit in 31 bits
        return uint32_t(p.x) + 32767u < 65535u &&
               uint32_t(p.y) + 32767u < 65535u;
    }
    static bool SameDirectionLong(POINT a, POINT b);
    void ChooseLineDrawing();
    POINT MoveToDirect(int x, int y);
    // Draws the collected run if there is one and begins one at from.
    void StartRun(POINT from);
    void DrawRun() const;

    // Collected lines: m_run[0..m_count) continue from m_dcPos, the DC's
    // own current position; m_pos is where the calls have put it.
    mutable Lines m_lines = Lines::unchecked;
    mutable int m_count = 0;
    mutable POINT m_dcPos = {0, 0};
    POINT m_pos = {0, 0};
    // The direction of the last collected segment.
    POINT m_lastStep = {0, 0};
    // Segments wholly beyond one of its edges are not drawn.
    RECT m_cull = {0, 0, 0, 0};
    // Logical units are pixels: a segment that goes on in the direction of
    // the one before may be joined to it (under a scaling the point between
    // them would be rounded on its own).
    bool m_joinRuns = false;
    // Allocated at the first collected line (kRunCapacity points).
    std::unique_ptr<POINT[]> m_run;
};

// The DC of a WM_PAINT: BeginPaint ... EndPaint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps = {};

private:
    HWND m_hWnd;
};

// The DC of a window's client area: GetDC ... ReleaseDC.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};
