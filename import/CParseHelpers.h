// The helper threads of a parse in chunks: each runs one function to its
// end, and all are joined before the object goes away. The Windows build
// starts them with CreateThread and a small stack reservation, which under
// Wine takes about half as long as a std::thread on winpthreads with the
// program's default stack; elsewhere they are std::threads.
#pragma once

#include <cstddef>
#include <vector>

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
    void JoinAll();
    size_t GetCount() const { return m_threads.size(); }

    // What each helper runs.
    void RunWork() const { m_work(m_context); }

private:
    Work m_work;
    void* m_context;
    size_t m_limit = 0;
    std::vector<void*> m_threads;   // each the system's own record of a thread
};
