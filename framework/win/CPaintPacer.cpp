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
    if (m_cancelled) throw Cancelled();
    OnTick();
    if (m_cancelled) throw Cancelled();
    if (Now() < m_sliceEnd) return;
    AnswerMessages();
    m_sliceEnd = Now() + kSliceMs;
    if (m_cancelled) throw Cancelled();
}

void CPaintPacer::AnswerMessages() {
    // PeekMessage handles the sent messages waiting for the thread before
    // it looks at the queue; with this filter it takes nothing from it.
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}
