// Lines up the threads that share a piece of work in two phases.
//
// Phase one ends when the work is planned and every thread that will take
// part is started: two events, each told once, in either order, by any
// thread. Phase two ends when each task of the plan is done, whichever
// thread did it. What a thread wrote before telling an event is seen by
// every thread that waited past it.
//
// Waiting spins and yields: under Wine that wakes a thread sooner than a
// kernel object would, and the waits are short (a plan, the start of a few
// threads, the reservation of storage).
#pragma once

#include <atomic>
#include <cstddef>

class CTwoPhaseBarrier {
public:
    // Phase one. taskCount is how many tasks phase two waits for.
    void Planned(size_t taskCount);
    void ThreadsStarted();
    bool HasStarted() const;
    void WaitForStart() const;

    // Phase two, once phase one has ended.
    void TaskDone();
    bool AreTasksDone() const;
    void WaitForTasks() const;

private:
    std::atomic<bool> m_planned{false};
    std::atomic<bool> m_threadsStarted{false};
    size_t m_taskCount = 0;   // written before m_planned is set
    std::atomic<size_t> m_tasksDone{0};
};
