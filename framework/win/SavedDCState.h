// A DC's state for the life of a scope: SaveDC at the start, RestoreDC at
// the end (pen, mapping, clipping, position), and the CDC's own idea of its
// device (m_hAttribDC, m_bPrinting) put back as it was; also when the
// drawing in between ended early.
#pragma once

#include "framework/win/CDC.h"

class SavedDCState {
public:
    explicit SavedDCState(CDC* pDC)
        : m_pDC(pDC), m_saved(pDC->SaveDC()), m_attrib(pDC->m_hAttribDC),
          m_printing(pDC->m_bPrinting) {}
    ~SavedDCState() {
        m_pDC->m_hAttribDC = m_attrib;
        m_pDC->m_bPrinting = m_printing;
        if (m_saved) m_pDC->RestoreDC(m_saved);
    }
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;
    explicit operator bool() const { return m_saved != 0; }

private:
    CDC* m_pDC;
    int m_saved;
    HDC m_attrib;
    BOOL m_printing;
};
