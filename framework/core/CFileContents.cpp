// The platform-independent part of CFileContents; mapping a file is in
// CFilePosix.cpp (host) and framework/win/CFileWin32.cpp (Windows).
#include "framework/core/CFileContents.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"
#include "framework/core/CMemoryException.h"

namespace {

// Caps the requested span so that rounding it up to whole granules cannot overflow.
const size_t kMaxSpanBytes = size_t(1) << 30;

// The contents whose mappings the fault handler looks after. A handler may
// run on any thread at any moment, so the table is a fixed array of atomic
// pointers, read without a lock.
const size_t kGuardSlots = 16;
std::atomic<CFileContents*> g_guarded[kGuardSlots];

CFileContents::MappedHook g_mappedHook = nullptr;
void* g_mappedHookContext = nullptr;

}  // namespace

CFileContents::CFileContents(CFile& file, size_t spanBytes) {
    uint64_t fileLength = file.GetLength();
    // One read takes at most a UINT, and the NUL needs a byte of its own.
    if (fileLength >= UINT32_MAX || fileLength >= SIZE_MAX) AfxThrowMemoryException();
    size_t length = static_cast<size_t>(fileLength);
    spanBytes = std::min(spanBytes, kMaxSpanBytes);
    size_t granules = std::max<size_t>(spanBytes / kViewGranularity + (spanBytes % kViewGranularity != 0), 1);
    m_spanBytes = granules * kViewGranularity;
    size_t spanCount = length / m_spanBytes + 1;   // the NUL is in the last one
    m_discarded.reset(new (std::nothrow) std::atomic<size_t>[spanCount]());
    if (!m_discarded) AfxThrowMemoryException();
    m_zeroed.reset(new (std::nothrow) std::atomic<bool>[spanCount]());
    if (!m_zeroed) AfxThrowMemoryException();
    m_fileLength = fileLength;
    bool inSpans = false;
    m_view = MapCopyOnWrite(file, length, m_spanBytes, inSpans);
    if (m_view) {
        m_data = m_view;
        m_length = m_heldLength = length;
        if (inSpans) m_spanCount = spanCount;
        else m_discarded.reset();
        if (Guard()) {
            // Written, the last page is the contents' own: a byte appended
            // to the file meanwhile can't take the NUL's place.
            m_data[m_length] = '\0';
            HoldMapped();
            if (g_mappedHook) g_mappedHook(*this, g_mappedHookContext);
            return;
        }
        Release();
    }
    m_discarded.reset();
    m_zeroed.reset();
    ReadIntoMemory(file, length);
}

void CFileContents::SetMappedHook(MappedHook hook, void* context) {
    g_mappedHook = hook;
    g_mappedHookContext = context;
}

bool CFileContents::Guard() {
    InstallFaultHandler();
    for (std::atomic<CFileContents*>& slot : g_guarded) {
        CFileContents* none = nullptr;
        if (slot.compare_exchange_strong(none, this)) return true;
    }
    return false;
}

void CFileContents::Unguard() {
    for (std::atomic<CFileContents*>& slot : g_guarded) {
        CFileContents* self = this;
        slot.compare_exchange_strong(self, nullptr);
    }
}

bool CFileContents::Contains(const void* address) const {
    const char* at = static_cast<const char*>(address);
    return m_view != nullptr && at >= m_view && at <= m_view + m_length;
}

bool CFileContents::HandleReadFault(const void* address, long osError) {
    for (std::atomic<CFileContents*>& slot : g_guarded) {
        CFileContents* contents = slot.load(std::memory_order_acquire);
        if (contents && contents->Contains(address)) return contents->ZeroSpanAt(address, osError);
    }
    return false;
}

// Threads faulting in the same span at once zero it once; the others find
// it zeroed and read on. Should the system give no memory in the span's
// place, or the span be given back already, the fault stays a fault (false).
bool CFileContents::ZeroSpanAt(const void* address, long osError) {
    size_t offset = static_cast<size_t>(static_cast<const char*>(address) - m_view);
    size_t span = m_spanCount > 0 ? offset / m_spanBytes : 0;
    // A span given back whole is no longer ours: its addresses may be
    // another owner's now, and a fault there is not a read of the file.
    if (m_spanCount > 0 && m_discarded &&
        m_discarded[span].load(std::memory_order_acquire) >= SpanLength(span))
        return false;
    long none = 0;
    m_readError.compare_exchange_strong(none, osError);
    char* start = m_view + span * m_spanBytes;
    size_t length = m_spanCount > 0 ? SpanLength(span) : m_length + 1;
    while (m_zeroing.test_and_set(std::memory_order_acquire)) {
    }
    if (!m_zeroed[span].load(std::memory_order_relaxed) && ZeroSpan(start, length))
        m_zeroed[span].store(true, std::memory_order_relaxed);
    bool zeroed = m_zeroed[span].load(std::memory_order_relaxed);
    m_zeroing.clear(std::memory_order_release);
    return zeroed;
}

void CFileContents::CheckRead(CFile& file) const {
    bool cutShort = m_heldLength < m_fileLength || (file.IsOpen() && file.GetLength() < m_fileLength);
    if (cutShort) AfxThrowFileException(CFileException::endOfFile, -1, file.GetFilePath());
    long error = m_readError.load();
    if (error != 0) AfxThrowFileException(CFileException::hardIO, error, file.GetFilePath());
}

void CFileContents::ReadIntoMemory(CFile& file, size_t length) {
    m_read.reset(new (std::nothrow) char[length + 1]);
    if (!m_read) AfxThrowMemoryException();
    m_length = m_heldLength = file.Read(m_read.get(), static_cast<UINT>(length));
    m_read[m_length] = '\0';
    m_data = m_read.get();
}

size_t CFileContents::SpanLength(size_t span) const {
    size_t start = span * m_spanBytes;
    // The last span ends just after the NUL, hence the + 1; the others are full.
    return std::min(m_spanBytes, m_length + 1 - start);
}

void CFileContents::Discard(size_t offset, size_t length) {
    if (m_spanCount == 0 || offset > m_length) return;
    // Cuts the range at the NUL without computing offset + length, which could wrap for a huge
    // length.
    size_t end = offset + std::min(length, m_length + 1 - offset);
    while (offset < end) {
        size_t span = offset / m_spanBytes;
        size_t bytes = std::min(end, (span + 1) * m_spanBytes) - offset;
        DiscardInSpan(span, bytes);
        offset += bytes;
    }
}

// The thread whose bytes complete the span unmaps it.
void CFileContents::DiscardInSpan(size_t span, size_t bytes) {
    size_t whole = SpanLength(span);
    size_t before = m_discarded[span].fetch_add(bytes, std::memory_order_acq_rel);
    if (before < whole && before + bytes >= whole) Unmap(m_view + span * m_spanBytes, whole, m_zeroed[span]);
}

void CFileContents::Release() {
    Unguard();
    if (m_spanCount > 0) {
        for (size_t span = 0; span < m_spanCount; ++span)
            if (m_discarded[span].load(std::memory_order_acquire) < SpanLength(span))
                Unmap(m_view + span * m_spanBytes, SpanLength(span), m_zeroed[span]);
    } else if (m_view) {
        Unmap(m_view, m_length + 1, m_zeroed[0]);
    }
    m_view = nullptr;
    m_spanCount = 0;
    m_discarded.reset();
    m_zeroed.reset();
    m_read.reset();
    m_data = nullptr;
    m_length = 0;
}
