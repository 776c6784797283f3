/*
 * Replaces the program's global operator new and delete with versions on malloc and free that note
 * the largest request while a probe is alive. Creating a probe clears the record and ending it
 * stops the recording, so use one at a time.
 */
#include "AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {

bool g_probing = false;
size_t g_largest = 0;

void* Allocate(size_t n) {
    if (g_probing && n > g_largest) g_largest = n;
    // malloc(0) may return null, which would be taken for a failure here.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}

}  // namespace

AllocationProbe::AllocationProbe() {
    g_largest = 0;
    g_probing = true;
}

AllocationProbe::~AllocationProbe() { g_probing = false; }

size_t AllocationProbe::Largest() const { return g_largest; }

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    // An exception leaving this noexcept function would end the program.
    try {
        return Allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
