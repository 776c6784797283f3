/*
 * Passes the written data on to the borrowed file and, at each step, kicks a worker thread that
 * flushes the same path through a CFile of its own. The two threads share three flags under
 * m_mutex, and m_wake signals a kick or a stop. Flush, Close and Abort join the worker before they
 * touch the borrowed file, so no flush ahead overlaps them.
 */
#include "framework/logic/CFlushAheadFile.h"

#include <system_error>

CFlushAheadFile::CFlushAheadFile(CFile* pFile, uint64_t nStep)
    : CPassThroughFile(pFile), m_nStep(nStep) {}

CFlushAheadFile::~CFlushAheadFile() { StopWorker(); }

void CFlushAheadFile::Write(const void* lpBuf, UINT nCount) {
    Borrowed()->Write(lpBuf, nCount);
    m_nSinceFlush += nCount;
    if (m_nSinceFlush >= m_nStep) {
        // Counts again from zero, not from the remainder: with a step of 4 MB, one write of 10 MB
        // gives a single kick.
        m_nSinceFlush = 0;
        FlushAhead();
    }
}

void CFlushAheadFile::Flush() {
    StopWorker();
    Borrowed()->Flush();
}

void CFlushAheadFile::Close() {
    StopWorker();
    Borrowed()->Close();
}

void CFlushAheadFile::Abort() {
    StopWorker();
    Borrowed()->Abort();
}

// Wakes the worker, starting it the first time. A worker that is busy
// flushing finds the kick when it is done and flushes again.
void CFlushAheadFile::FlushAhead() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bGaveUp) return;
    if (!m_worker.joinable()) {
        try {
            m_worker = std::thread(&CFlushAheadFile::Work, this, Borrowed()->GetFilePath());
        } catch (const std::system_error&) {
            m_bGaveUp = true;  // no thread to be had: written plainly
            return;
        }
    }
    m_bKicked = true;
    m_wake.notify_one();
}

void CFlushAheadFile::StopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_worker.joinable()) return;
        m_bStopping = true;
    }
    m_wake.notify_one();
    // Joined with m_mutex released, because the worker must take it to leave its wait and see the
    // stop.
    m_worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared so that a later Write can start a new worker, which would otherwise stop at once.
    m_bStopping = false;
    m_bKicked = false;
}

void CFlushAheadFile::Work(CString path) {
    bool flushing = true;
    try {
        CFile own;
        if (!own.Open(path, CFile::modeWrite | CFile::shareDenyNone | CFile::modeNoInherit)) {
            flushing = false;
        } else {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [this] { return m_bKicked || m_bStopping; });
                if (m_bStopping) return;
                m_bKicked = false;
                // Unlocked during the flush, so that Write can leave a kick without waiting for
                // the disk.
                lock.unlock();
                own.Flush();
                lock.lock();
            }
        }
    } catch (...) {
        flushing = false;  // the final flush will tell
    }
    if (!flushing) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bGaveUp = true;
    }
}
