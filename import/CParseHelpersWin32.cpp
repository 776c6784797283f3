// The helpers as Windows threads.
#include <windows.h>

#include "framework/win/HandleOwners.h"
#include "import/CParseHelpers.h"

namespace {

// The parse's calls are shallow; what it needs is far below this.
const SIZE_T kStackReservation = 256 * 1024;

using OwnedThread = UniqueHandle<HANDLE, ::CloseHandle>;

DWORD WINAPI EndAtOnce(void*) { return 0; }

DWORD WINAPI RunHelper(void* helpers) {
    static_cast<const CParseHelpers*>(helpers)->RunWork();
    return 0;
}

}  // namespace

void CParseHelpers::Reserve(size_t count) {
    m_threads.reserve(count);
    m_limit = count;
}

bool CParseHelpers::Start() {
    if (m_threads.size() >= m_limit) return false;
    OwnedThread thread(CreateThread(nullptr, kStackReservation, RunHelper, this, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                    nullptr));
    if (!thread) return false;
    m_threads.push_back(thread.Detach());
    return true;
}

void CParseHelpers::JoinAll() {
    for (void* handle : m_threads) {
        OwnedThread thread(static_cast<HANDLE>(handle));
        WaitForSingleObject(thread.Get(), INFINITE);
    }
    m_threads.clear();
}

void CParseHelpers::ReleaseEndedStacks() {
    OwnedThread thread(CreateThread(nullptr, kStackReservation, EndAtOnce, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                    nullptr));
    if (thread) WaitForSingleObject(thread.Get(), INFINITE);
}
