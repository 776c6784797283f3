// Keeps the program answering while a long drawing runs on its one thread.
// The drawing's DC calls Tick() every few thousand lines (CDC::SetPacer);
// at most every kSliceMs it runs AnswerMessages(). Cancel() ends the
// drawing: the DC draws nothing more once it sees IsCancelled(), and the
// drawing returns normally for its caller to look at the pacer. A print
// job answers its printing dialog so (CPrintPacer); the screen's paint is
// fast enough to need no pacer.
#pragma once

#include <windows.h>

class CPaintPacer {
public:
    static constexpr int kSliceMs = 20;

    CPaintPacer();
    virtual ~CPaintPacer() = default;
    CPaintPacer(const CPaintPacer&) = delete;
    CPaintPacer& operator=(const CPaintPacer&) = delete;
    void Tick();
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }

protected:
    // At every tick, before the time of the slice is looked at.
    virtual void OnTick() {}
    // Once a slice is over: handles what may be handled meanwhile.
    virtual void AnswerMessages() = 0;

private:
    LONGLONG Now() const;

    LONGLONG m_frequency = 1;
    LONGLONG m_sliceEnd = 0;
    bool m_cancelled = false;
};
