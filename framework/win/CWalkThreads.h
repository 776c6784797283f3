// The helper threads of a walk of lines as Windows threads with a small
// stack reservation (they start faster under Wine than std::threads with
// the program's default stack). All are joined before the object goes.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "framework/core/UniqueResource.h"
#include "framework/logic/WalkThreads.h"

class CWalkThreads : public WalkThreads {
public:
    CWalkThreads() = default;
    ~CWalkThreads() { JoinAll(); }
    CWalkThreads(const CWalkThreads&) = delete;
    CWalkThreads& operator=(const CWalkThreads&) = delete;

    bool Start(Run run, void* context) override;
    void JoinAll() override { m_threads.clear(); }

    // How many helpers are worth starting: one less than the processors.
    static int HelperCount();

private:
    // What a thread runs, and on what.
    using Job = std::pair<Run, void*>;
    static void Join(void* thread);
    using OwnedThread = UniqueResource<void*, &CWalkThreads::Join>;

    // One a thread, kept for the next walk's threads.
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::vector<OwnedThread> m_threads;
};
