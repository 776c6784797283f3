// Keeps the program answering while a long drawing runs on its one thread.
// The drawing calls Tick() now and then; at most every kSliceMs it lets
// the messages sent to the thread (a WM_NULL asking whether the program
// still answers, a window text asked for) be handled. Posted messages
// (input, paints) wait. When something handled meanwhile called Cancel(),
// for example a document change, Tick() throws Cancelled so that the
// drawing stops before it reads the changed document again. A print job
// answers more than that while its page is drawn (CPrintPacer).
#pragma once

#include <windows.h>

class CPaintPacer {
public:
    struct Cancelled {};
    static constexpr int kSliceMs = 20;

    CPaintPacer();
    virtual ~CPaintPacer() = default;
    CPaintPacer(const CPaintPacer&) = delete;
    CPaintPacer& operator=(const CPaintPacer&) = delete;
    void Tick();
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }
    // The window that drew was destroyed while messages were let through.
    void MarkViewGone() {
        m_viewGone = true;
        m_cancelled = true;
    }
    bool IsViewGone() const { return m_viewGone; }

protected:
    // At every tick, before the time of the slice is looked at.
    virtual void OnTick() {}
    // Once a slice is over: handles what may be handled meanwhile (here
    // the messages sent to the thread).
    virtual void AnswerMessages();

private:
    LONGLONG Now() const;

    LONGLONG m_frequency = 1;
    LONGLONG m_sliceEnd = 0;
    bool m_cancelled = false;
    bool m_viewGone = false;
};
