/*
 * Starts helper threads, each handed a pointer to its own Job, and waits for a thread to end
 * before closing its handle.
 */
#include "framework/win/CWalkThreads.h"

#include <windows.h>

#include <algorithm>

namespace {

// A helper's calls are shallow: a walk and a few small vectors.
const SIZE_T kStackReservation = 256 * 1024;
const int kMostHelpers = 7;

DWORD WINAPI RunJob(void* job) {
    const auto& j = *static_cast<const std::pair<WalkThreads::Run, void*>*>(job);
    j.first(j.second);
    return 0;
}

}  // namespace

bool CWalkThreads::Start(Run run, void* context) {
    // The new thread takes the first slot no unjoined thread uses; Jobs sit on the heap, so
    // growing m_jobs doesn't move one a thread reads.
    const size_t index = m_threads.size();
    if (m_jobs.size() <= index) m_jobs.push_back(std::make_unique<Job>());
    Job* job = m_jobs[index].get();
    *job = {run, context};
    HANDLE thread = ::CreateThread(nullptr, kStackReservation, RunJob, job,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) return false;
    m_threads.emplace_back(thread);
    return true;
}

void CWalkThreads::Join(void* thread) {
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
}

int CWalkThreads::HelperCount() {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    // One processor gives 0 helpers, 4 give 3, 16 give 7.
    return std::min(int(info.dwNumberOfProcessors) - 1, kMostHelpers);
}
