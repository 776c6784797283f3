/*
 * Keeps a view's picture in one of two forms: a 32-bit bitmap selected into a memory DC, or just a
 * brush when nothing is drawn on the background. Render and SetBlank switch between them and mark
 * the picture current, and CopyTo serves either.
 */
#include "framework/win/CViewBuffer.h"

#include "framework/win/CDC.h"

namespace {

// Puts the DC's state (pen, mapping, position) back as it was before the
// view drew, also when the drawing was cancelled.
class SavedDCState {
public:
    explicit SavedDCState(HDC hDC) : m_hDC(hDC), m_saved(::SaveDC(hDC)) {}
    ~SavedDCState() {
        if (m_saved) ::RestoreDC(m_hDC, m_saved);
    }
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;

private:
    HDC m_hDC;
    int m_saved;
};

}  // namespace

bool CViewBuffer::Allocate(SIZE size) {
    // Testing m_bits matters because SetBlank records a size without a bitmap; the size alone
    // would pass for a match.
    if (m_bits && size.cx == m_size.cx && size.cy == m_size.cy) return true;
    // The bitmap is selected out before it is deleted, as GDI does not delete one still selected
    // into a DC.
    m_select.reset();
    m_bitmap.Reset();
    m_bits = nullptr;
    m_size = {0, 0};
    if (!m_dc) m_dc.Reset(::CreateCompatibleDC(nullptr));
    if (!m_dc || size.cx <= 0 || size.cy <= 0) return false;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size.cx;
    bi.bmiHeader.biHeight = -size.cy;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap.Reset(::CreateDIBSection(m_dc.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!m_bitmap || !bits) return false;
    m_select.reset(new SelectGuard(m_dc.Get(), m_bitmap.Get()));
    if (!*m_select) return false;
    m_bits = static_cast<uint32_t*>(bits);
    m_size = size;
    return true;
}

void CViewBuffer::SetBlank(SIZE size, HBRUSH brush, COLORREF background) {
    m_select.reset();
    m_bitmap.Reset();
    m_bits = nullptr;
    m_size = size;
    m_background = background;
    m_blankBrush = brush;
    m_current = true;
}

bool CViewBuffer::Render(const std::function<void(CDC&)>& draw, SIZE size,
                         HBRUSH brush, COLORREF background, CPaintPacer* pacer) {
    // Cleared first, so a failed allocation or a cancelled drawing leaves the picture stale.
    m_current = false;
    m_blankBrush = nullptr;
    if (!Allocate(size)) return false;
    // Restoring the mapping also matters to CopyTo, whose BitBlt reads this DC in client
    // coordinates.
    SavedDCState state(m_dc.Get());
    RECT all = {0, 0, size.cx, size.cy};
    ::FillRect(m_dc.Get(), &all, brush);
    {
        CDC dc;
        dc.Attach(m_dc.Get());
        // At 32 bits a row has no padding, so size.cx serves as the row length in pixels.
        dc.SetRasterTarget(m_bits, size.cx, all);
        dc.SetPacer(pacer);
        draw(dc);
        dc.SetPacer(nullptr);
        dc.Detach();
    }
    ::GdiFlush();
    m_background = background;
    m_current = true;
    return true;
}

void CViewBuffer::CopyTo(HDC target, const RECT& box) const {
    if (m_blankBrush) {
        ::FillRect(target, &box, m_blankBrush);
        return;
    }
    ::BitBlt(target, box.left, box.top, box.right - box.left, box.bottom - box.top,
             m_dc.Get(), box.left, box.top, SRCCOPY);
}
