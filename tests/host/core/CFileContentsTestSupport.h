// Whether an address is mapped in this process, for tests of the pages that
// CFileContents gives back.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#endif

inline bool IsAddressMapped(const void* address) {
#ifdef _WIN32
    MEMORY_BASIC_INFORMATION info;
    return VirtualQuery(address, &info, sizeof info) != 0 && info.State == MEM_COMMIT;
#else
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident;
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) / page * page);
    return mincore(start, 1, &resident) == 0 || errno != ENOMEM;
#endif
}
