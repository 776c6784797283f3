// The helpers as std::threads.
#include <new>
#include <system_error>
#include <thread>

#include "import/CParseHelpers.h"

void CParseHelpers::Reserve(size_t count) {
    m_threads.reserve(count);
    m_limit = count;
}

bool CParseHelpers::Start() {
    if (m_threads.size() >= m_limit) return false;
    try {
        m_threads.emplace_back(new std::thread([this] { RunWork(); }));
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CParseHelpers::Join(void* thread) {
    std::thread* t = static_cast<std::thread*>(thread);
    t->join();
    delete t;
}

// The host builds' address space is not what runs short, and the C runtime
// keeps the stacks of ended threads for its next ones: nothing to do.
void CParseHelpers::PrepareThreads(size_t) {}
void CParseHelpers::ReleaseEndedStacks() {}
