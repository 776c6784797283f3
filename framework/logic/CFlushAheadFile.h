// A file being written whose data is on its way to the disk while the writer
// goes on. Written plainly, a large file first fills the system's cache and
// the final flush then waits for the disk to take all of it; here a worker
// thread flushes the file after every few megabytes written, so the disk
// works while the writer is still encoding, and the final Flush waits only
// for the rest.
//
// The worker flushes through a handle of its own, opened for writing on the
// same path with all sharing (on Windows a flush through the writer's own
// handle would queue behind its writes): the file must be open with write
// sharing. Without that second handle the file is written as plainly as
// before. The worker starts at the first step, so a small file never has
// one. A flush ahead that fails is left alone: the final Flush, through the
// borrowed file itself, reports what the disk refused.
//
// It borrows the file it writes to; every operation but Write, Flush, Close
// and Abort goes straight through to it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "framework/logic/CPassThroughFile.h"

class CFlushAheadFile : public CPassThroughFile {
public:
    static constexpr uint64_t kDefaultStep = 4u << 20;

    explicit CFlushAheadFile(CFile* pFile, uint64_t nStep = kDefaultStep);
    // Stops the worker, waiting for a flush under way; never raises.
    ~CFlushAheadFile() override;

    void Write(const void* lpBuf, UINT nCount) override;
    // Stops the worker, then flushes the borrowed file: everything written
    // is on disk when it returns.
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    void FlushAhead();
    void StopWorker();
    void Work(CString path);

    const uint64_t m_nStep;
    uint64_t m_nSinceFlush = 0;  // bytes written since the last kick
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bKicked = false;      // guarded by m_mutex
    bool m_bStopping = false;    // guarded by m_mutex
    bool m_bGaveUp = false;      // guarded by m_mutex: no second handle
};
