/*
 * Draws a view's whole picture into a memory bitmap and copies parts of it out. Render gets the
 * bitmap from Allocate, which keeps the old one while the size stays, and CopyTo relies on an
 * earlier Render that succeeded.
 */
#include "framework/win/CViewBuffer.h"

#include "framework/win/CDC.h"
#include "framework/win/SavedDCState.h"
#include "framework/win/TopDownDib.h"

bool CViewBuffer::Allocate(SIZE size) {
    if (m_bits && size.cx == m_size.cx && size.cy == m_size.cy) return true;
    // GDI won't delete a bitmap still selected into a DC, so the guard goes first.
    m_select.reset();
    m_bitmap.Reset();
    m_bits = nullptr;
    m_size = {0, 0};
    if (!m_dc) m_dc.Reset(::CreateCompatibleDC(nullptr));
    if (!m_dc || size.cx <= 0 || size.cy <= 0) return false;
    uint32_t* bits = nullptr;
    m_bitmap.Reset(CreateTopDownDib(m_dc.Get(), size.cx, size.cy, &bits));
    if (!m_bitmap || !bits) return false;
    m_select.reset(new SelectGuard(m_dc.Get(), m_bitmap.Get()));
    if (!*m_select) return false;
    m_bits = bits;
    m_size = size;
    return true;
}

bool CViewBuffer::Render(const std::function<void(CDC&)>& draw, SIZE size, HBRUSH brush,
                         COLORREF background) {
    // Stays false until the drawing is done, so a failed or throwing render leaves nothing
    // IsCurrent would accept.
    m_current = false;
    if (!Allocate(size)) return false;
    CDC dc;
    dc.Attach(m_dc.Get());
    {
        // The pen, mapping and position the view set are gone at the end.
        SavedDCState state(&dc);
        const RECT all = {0, 0, size.cx, size.cy};
        dc.FillRect(all, brush);
        dc.SetWalkerTarget(m_bits, size.cx, all);
        draw(dc);
        dc.SetWalkerTarget(nullptr, 0, all);
    }
    // m_dc still owns the handle.
    dc.Detach();
    ::GdiFlush();
    m_background = background;
    m_current = true;
    return true;
}

void CViewBuffer::CopyTo(HDC target, const RECT& box) const {
    ::BitBlt(target, box.left, box.top, box.right - box.left, box.bottom - box.top,
             m_dc.Get(), box.left, box.top, SRCCOPY);
}
