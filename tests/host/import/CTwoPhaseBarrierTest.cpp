#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "import/CTwoPhaseBarrier.h"

namespace {

enum class Event { kPlanned, kThreadsStarted, kTaskDone };

struct OrderCase {
    const char* title;
    size_t taskCount;
    std::vector<Event> events;
    bool started;     // after the events
    bool tasksDone;
};

// Which phase has ended after each order of events, as a thread that does
// not wait sees it.
TEST(TwoPhaseBarrier, PhasesEndOnlyWhenAllTheirEventsHappened) {
    using E = Event;
    const OrderCase cases[] = {
        {"nothing told", 2, {}, false, false},
        {"planned only", 2, {E::kPlanned}, false, false},
        {"threads started only", 2, {E::kThreadsStarted}, false, false},
        {"planned, then started", 2, {E::kPlanned, E::kThreadsStarted}, true, false},
        {"started, then planned", 2, {E::kThreadsStarted, E::kPlanned}, true, false},
        {"one of two tasks done", 2, {E::kPlanned, E::kThreadsStarted, E::kTaskDone}, true, false},
        {"both tasks done", 2, {E::kPlanned, E::kThreadsStarted, E::kTaskDone, E::kTaskDone}, true, true},
        {"a plan of no tasks", 0, {E::kThreadsStarted, E::kPlanned}, true, true},
        {"tasks done before the threads started", 1, {E::kPlanned, E::kTaskDone}, false, false},
        {"tasks done, then started", 1, {E::kPlanned, E::kTaskDone, E::kThreadsStarted}, true, true},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.title);
        CTwoPhaseBarrier barrier;
        for (Event e : c.events) {
            if (e == E::kPlanned) barrier.Planned(c.taskCount);
            if (e == E::kThreadsStarted) barrier.ThreadsStarted();
            if (e == E::kTaskDone) barrier.TaskDone();
        }
        EXPECT_EQ(barrier.HasStarted(), c.started);
        EXPECT_EQ(barrier.AreTasksDone(), c.tasksDone);
    }
}

// Threads share tasks as a parse does: one plans them while the starting
// thread starts the others, each takes tasks until none is left, and every
// thread past the second wait sees every task's result.
TEST(TwoPhaseBarrier, EveryThreadSeesThePlanAndEveryTasksResult) {
    const int kThreads = 8;
    const size_t kTasks = 64;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CTwoPhaseBarrier barrier;
        std::atomic<bool> planClaimed{false};
        std::atomic<size_t> nextTask{0};
        std::vector<size_t> plan;           // written by the planner only
        std::vector<size_t> results(kTasks);   // each written by one thread
        std::vector<int> wrongPlans(kThreads + 1), missingResults(kThreads + 1);
        auto share = [&](int self) {
            if (!planClaimed.exchange(true)) {
                for (size_t i = 0; i < kTasks; ++i) plan.push_back(i * 3 + 1);
                barrier.Planned(plan.size());
            }
            barrier.WaitForStart();
            wrongPlans[self] = plan.size() != kTasks;
            for (size_t i; (i = nextTask++) < kTasks;) {
                results[i] = plan[i] * 2;
                barrier.TaskDone();
            }
            barrier.WaitForTasks();
            for (size_t i = 0; i < kTasks; ++i) missingResults[self] += results[i] != (i * 3 + 1) * 2;
        };
        std::vector<std::thread> threads;
        for (int t = 1; t <= kThreads; ++t) threads.emplace_back(share, t);
        barrier.ThreadsStarted();
        share(0);
        for (std::thread& t : threads) t.join();
        for (int t = 0; t <= kThreads; ++t) {
            EXPECT_EQ(wrongPlans[t], 0) << "thread " << t;
            EXPECT_EQ(missingResults[t], 0) << "thread " << t;
        }
    }
}

}  // namespace
