// Device contexts: a screen, printer or preview DC, owned once and released
// when the wrapper goes out of scope. A CDC can be moved, never copied.
//
// MoveTo and LineTo go to the DC's line strategy (CLineDrawing), which may
// keep lines for a while to draw them faster; every other call, and taking
// the handle (GetSafeHdc, the HDC conversion), settles it first: what was
// kept is drawn and the DC's current position is where the calls left it.
// So the handle may be used for calls of one's own at any time.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/logic/InkSink.h"
#include "framework/logic/LineRoute.h"
#include "framework/win/CLineDrawing.h"
#include "framework/win/HandleOwners.h"

class CPaintPacer;
class CWnd;

class CDC {
public:
    // The DC asked about the device (for a preview: the printer's); the
    // DC drawn on unless set apart.
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    CDC() = default;
    virtual ~CDC();
    CDC(CDC&& other) noexcept;
    CDC& operator=(CDC&& other) noexcept;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The handle, up to date, for a call of one's own. While recording it
    // counts as drawing (the call may put dots on the device).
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
    POINT MoveTo(int x, int y) { return m_lines.MoveTo(x, y); }
    BOOL LineTo(int x, int y) { return m_lines.LineTo(x, y); }
    POINT GetCurrentPosition() const { return m_lines.Position(); }
    // Draws what the line strategy keeps and sets the current position.
    void Flush() { m_lines.Flush(); }
    // Lets the lines be drawn by the framework's own walker straight into
    // the 32-bit top-down DIB section selected into this DC: device pixel
    // (x, y) is bits[(y - area.top) * stride + (x - area.left)]; only where
    // that gives GDI's pixels (LineRoute).
    void SetWalkerTarget(uint32_t* bits, int stride, const RECT& area) {
        m_lines.SetWalkerTarget(bits, stride, area);
    }
    // Sends the lines to sink (a page image, or a count of its points)
    // where the walker gives the system's dots (LineRoute); nullptr: none.
    void SetInkSink(InkSink* sink) { m_lines.SetInkSink(sink); }
    // While recording nothing reaches the device: lines go to the ink sink
    // where they can; anything else that would put dots on the device (a
    // line that can't go there, a fill, text, a copy, taking the handle) is
    // noted and not made, and from then on lines are dropped. The setting
    // of state and the questions about it work as ever. A drawing so runs
    // to its end, cheaply once its outcome is known.
    void SetRecording(bool recording) { m_lines.SetRecording(recording); }
    bool RecordedOtherDrawing() const { return m_lines.RecordedOtherDrawing(); }
    // Every few thousand MoveTo and LineTo calls pacer->Tick() runs; once
    // the pacer is cancelled nothing more is drawn. nullptr: never.
    void SetPacer(CPaintPacer* pacer) { m_lines.SetPacer(pacer); }
    // The way the lines go now.
    LineRoute CurrentLineRoute() { return m_lines.CurrentRoute(); }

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

    // Printing.
    int StartDoc(const DOCINFOA* pDocInfo);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

private:
    // Before a call that could put dots on the device: whether to make it.
    bool BeginDrawing() { return m_lines.BeginOtherDrawing(); }
    // Before a call that changes the DC's state.
    void Settle() { m_lines.Settle(); }

    HDC m_hDC = nullptr;
    // The DC when this object deletes it (CreateDC, CreateCompatibleDC).
    OwnedDC m_owned;
    mutable CLineDrawing m_lines;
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
