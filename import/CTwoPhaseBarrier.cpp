/*
 * Two flags and a counter, polled by the waiting threads, carry both phases without a lock.
 */
#include "import/CTwoPhaseBarrier.h"

#include <thread>

void CTwoPhaseBarrier::Planned(size_t taskCount) {
    m_taskCount = taskCount;
    // Stored after the plain m_taskCount, with release, so a thread that loads true also sees the
    // count.
    m_planned.store(true, std::memory_order_release);
}

void CTwoPhaseBarrier::ThreadsStarted() { m_threadsStarted.store(true, std::memory_order_release); }

bool CTwoPhaseBarrier::HasStarted() const {
    return m_planned.load(std::memory_order_acquire) && m_threadsStarted.load(std::memory_order_acquire);
}

void CTwoPhaseBarrier::WaitForStart() const {
    while (!HasStarted()) std::this_thread::yield();
}

void CTwoPhaseBarrier::TaskDone() { m_tasksDone.fetch_add(1, std::memory_order_release); }

bool CTwoPhaseBarrier::AreTasksDone() const {
    // HasStarted must come first: before the plan m_taskCount is still 0, and 0 >= 0 would pass
    // for done.
    return HasStarted() && m_tasksDone.load(std::memory_order_acquire) >= m_taskCount;
}

void CTwoPhaseBarrier::WaitForTasks() const {
    while (!AreTasksDone()) std::this_thread::yield();
}
