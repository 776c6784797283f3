// A process with little address space left, for tests of what an import
// needs of it: every range the system would give is reserved but one piece
// of the size asked for, for as long as the cap lives.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Takes every range of address space that the system would give a process
// (this one unless told), but freeBytes in one piece, for as long as it
// lives. The ranges are asked of the system itself (a reservation
// anywhere, largest first): under Wine, part of what VirtualQuery shows as
// taken is where new allocations go.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(size_t freeBytes, HANDLE process = GetCurrentProcess()) : m_process(process) {
        // In this process, no allocation once the space is taken.
        if (process == GetCurrentProcess()) m_limit = 4096;
        m_reserved.reserve(m_limit == SIZE_MAX ? 0 : m_limit);
        ReserveAll();
        m_capped = GiveBack(freeBytes);
    }
    ~AddressSpaceCap() {
        for (void* range : m_reserved) VirtualFreeEx(m_process, range, 0, MEM_RELEASE);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

    // Whether the largest range was larger than freeBytes and was cut to it.
    bool IsCapped() const { return m_capped; }

    // The largest range that the system still gives this process, to the
    // allocation granularity. Unlike the free regions that VirtualQuery
    // shows, it counts what the system's own libraries took under Wine.
    static size_t LargestReservable() {
        size_t fits = 0, fails = SIZE_MAX / kSmallest;   // in granules
        while (fails - fits > 1) {
            size_t granules = fits + (fails - fits) / 2;
            if (CanReserve(granules * kSmallest)) fits = granules;
            else fails = granules;
        }
        return fits * kSmallest;
    }

private:
    static const size_t kLargest = size_t(1) << 30;
    static const size_t kSmallest = 64 << 10;   // the allocation granularity

    static bool CanReserve(size_t size) {
        void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (p) VirtualFree(p, 0, MEM_RELEASE);
        return p != nullptr;
    }

    void* Reserve(void* at, size_t size) const {
        return VirtualAllocEx(m_process, at, size, MEM_RESERVE, PAGE_NOACCESS);
    }

    void ReserveAll() {
        for (size_t size = kLargest; size >= kSmallest && m_reserved.size() < m_limit;) {
            if (void* p = Reserve(nullptr, size)) {
                if (m_reserved.empty()) m_firstSize = size;
                m_reserved.push_back(p);
            } else {
                size /= 2;
            }
        }
    }

    // Releases the first (largest) reservation and takes back all of it but
    // its first freeBytes.
    bool GiveBack(size_t freeBytes) {
        if (m_reserved.empty() || m_firstSize <= freeBytes) return false;
        char* range = static_cast<char*>(m_reserved[0]);
        VirtualFreeEx(m_process, range, 0, MEM_RELEASE);
        m_reserved[0] = Reserve(range + freeBytes, m_firstSize - freeBytes);
        return m_reserved[0] != nullptr;
    }

    HANDLE m_process;
    size_t m_limit = SIZE_MAX;
    std::vector<void*> m_reserved;
    size_t m_firstSize = 0;
    bool m_capped = false;
};
