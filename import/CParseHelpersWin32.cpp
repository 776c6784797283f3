// The helpers as Windows threads.
#include <windows.h>

#include <atomic>
#include <vector>

#include "import/CParseHelpers.h"

namespace {

// The parse's calls are shallow; what it needs is far below this.
const SIZE_T kStackReservation = 256 * 1024;

void CloseEvent(void* event) { CloseHandle(event); }
using OwnedEvent = UniqueResource<void*, &CloseEvent>;

HANDLE StartThread(LPTHREAD_START_ROUTINE run, void* context) {
    return CreateThread(nullptr, kStackReservation, run, context, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
}

DWORD WINAPI EndAtOnce(void*) { return 0; }

DWORD WINAPI RunHelper(void* helpers) {
    static_cast<const CParseHelpers*>(helpers)->RunWork();
    return 0;
}

// Threads that each create an event and wait until all have, so that each
// holds a heap of its own on the system's side at the same time.
struct Gathering {
    OwnedEvent allThere{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<size_t> missing;

    static DWORD WINAPI Arrive(void* gathering) {
        Gathering& g = *static_cast<Gathering*>(gathering);
        OwnedEvent own(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        if (g.missing.fetch_sub(1) == 1) SetEvent(g.allThere.Get());
        WaitForSingleObject(g.allThere.Get(), INFINITE);
        return 0;
    }
};

}  // namespace

void CParseHelpers::Reserve(size_t count) {
    m_threads.reserve(count);
    m_limit = count;
}

bool CParseHelpers::Start() {
    if (m_threads.size() >= m_limit) return false;
    HANDLE thread = StartThread(RunHelper, this);
    if (!thread) return false;
    m_threads.emplace_back(thread);
    return true;
}

void CParseHelpers::Join(void* thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

void CParseHelpers::PrepareThreads(size_t count) {
    static std::atomic<size_t> prepared{0};
    if (count <= prepared.load()) return;
    Gathering gathering;
    if (!gathering.allThere) return;
    gathering.missing = count;
    std::vector<OwnedThread> threads;
    threads.reserve(count);
    while (threads.size() < count) {
        HANDLE thread = StartThread(&Gathering::Arrive, &gathering);
        if (!thread) break;
        threads.emplace_back(thread);
    }
    // Short of threads, those started go as soon as they are there.
    if (threads.size() < count) SetEvent(gathering.allThere.Get());
    prepared = threads.size();
    threads.clear();
    ReleaseEndedStacks();
}

void CParseHelpers::ReleaseEndedStacks() {
    OwnedThread thread(StartThread(EndAtOnce, nullptr));
}
