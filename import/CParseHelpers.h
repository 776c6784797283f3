// The helper threads of a parse in chunks: each runs one function to its
// end, and all are joined before the object goes away. The Windows build
// starts them with CreateThread and a small stack reservation, which under
// Wine takes about half as long as a std::thread on winpthreads with the
// program's default stack; elsewhere they are std::threads.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/core/UniqueResource.h"

class CParseHelpers {
public:
    // work(context) must not throw; it runs on every helper started.
    using Work = void (*)(void* context);

    CParseHelpers(Work work, void* context) : m_work(work), m_context(context) {}
    ~CParseHelpers() { JoinAll(); }
    CParseHelpers(const CParseHelpers&) = delete;
    CParseHelpers& operator=(const CParseHelpers&) = delete;

    // Makes room for count helpers, so that Start does not allocate.
    void Reserve(size_t count);
    // Starts one more helper, up to the count reserved; false when that is
    // reached or the system gives no more threads.
    bool Start();
    // Waits for every helper started to end.
    void JoinAll() { m_threads.clear(); }
    size_t GetCount() const { return m_threads.size(); }

    // What each helper runs.
    void RunWork() const { m_work(m_context); }

    // Has the system make, once, what count helpers running at the same
    // time take of it for good. Under Wine, a thread's first call that
    // allocates on the system's side (creating an event does) gives that
    // thread a heap of the system's C library (1 MB), and the first thread
    // to end loads a library; heaps stay, outside what VirtualQuery shows,
    // and go to later threads once theirs end. Made while an import's
    // memory fills the address space, they stay where it was, in the middle
    // of the largest free range: a file that imported before would no
    // longer find room in one piece. Called before that memory is taken,
    // they go where the address space has room at rest.
    static void PrepareThreads(size_t count);

    // Has the system give back the stack of the last helper that ended.
    // Under Wine a thread's stack (2 MB, whatever was asked for) stays
    // mapped until another thread of the process ends: the last helper of
    // an import would keep it where the text and the points were, in the
    // middle of the largest free range, and a file that imported before
    // would no longer find room in one piece. A thread that ends at once
    // frees it; its own stack is taken where the address space has room
    // once the import's memory is gone, which is low, not in the middle.
    static void ReleaseEndedStacks();

private:
    // Waits for a helper to end and lets the system forget it.
    static void Join(void* thread);
    using OwnedThread = UniqueResource<void*, &CParseHelpers::Join>;

    Work m_work;
    void* m_context;
    size_t m_limit = 0;
    std::vector<OwnedThread> m_threads;
};
