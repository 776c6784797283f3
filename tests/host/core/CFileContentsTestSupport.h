// Whether a file is mapped at an address in this process, for tests of the
// pages that CFileContents gives back. Memory that the process maps for
// anything else at the same place later (the heap, a thread's stack) does
// not count: once a view is gone its addresses may be reused at once.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <fstream>
#include <sstream>
#include <string>
#endif

inline bool IsFileMappedAt(const void* address) {
#ifdef _WIN32
    MEMORY_BASIC_INFORMATION info;
    return VirtualQuery(address, &info, sizeof info) != 0 && info.State == MEM_COMMIT &&
           info.Type == MEM_MAPPED;
#else
    // Each line of /proc/self/maps: start-end perms offset device inode [path].
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::string perms, offset, device, inode, path;
        fields >> std::hex >> start >> dash >> end >> perms >> offset >> device >> inode >> path;
        if (start <= at && at < end) return !path.empty() && path[0] == '/';
    }
    return false;
#endif
}
