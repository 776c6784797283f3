/*
 * Times slices with the performance counter, and lets Tick answer messages once a slice has run
 * out.
 */
#include "framework/win/CPaintPacer.h"

CPaintPacer::CPaintPacer() {
    LARGE_INTEGER f;
    if (::QueryPerformanceFrequency(&f) && f.QuadPart > 0) m_frequency = f.QuadPart;
    m_sliceEnd = Now() + kSliceMs;
}

LONGLONG CPaintPacer::Now() const {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t.QuadPart * 1000 / m_frequency;
}

void CPaintPacer::Tick() {
    if (m_cancelled) return;
    OnTick();
    if (m_cancelled || Now() < m_sliceEnd) return;
    AnswerMessages();
    // Counts from after the answering, so a slow answer doesn't use up the next slice.
    m_sliceEnd = Now() + kSliceMs;
}
