// The platform-independent part of CFileContents; mapping a file is in
// CFilePosix.cpp (host) and framework/win/CFileWin32.cpp (Windows).
#include "framework/core/CFileContents.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "framework/core/CFile.h"
#include "framework/core/CMemoryException.h"

namespace {

// Caps the requested span so that rounding it up to whole granules cannot overflow.
const size_t kMaxSpanBytes = size_t(1) << 30;

}  // namespace

CFileContents::CFileContents(CFile& file, size_t spanBytes) {
    uint64_t fileLength = file.GetLength();
    // One read takes at most a UINT, and the NUL needs a byte of its own.
    if (fileLength >= UINT32_MAX || fileLength >= SIZE_MAX) AfxThrowMemoryException();
    size_t length = static_cast<size_t>(fileLength);
    spanBytes = std::min(spanBytes, kMaxSpanBytes);
    // Dividing before rounding avoids an overflowing sum, and a request of 0 still gets one
    // granule. For example, 100000 bytes become 2 granules, 131072 bytes.
    size_t granules = std::max<size_t>(spanBytes / kViewGranularity + (spanBytes % kViewGranularity != 0), 1);
    m_spanBytes = granules * kViewGranularity;
    size_t spanCount = length / m_spanBytes + 1;   // the NUL is in the last one
    // Allocated before the file is mapped: the destructor does not run when a constructor throws,
    // so a failure after mapping would leave the view behind.
    m_discarded.reset(new (std::nothrow) std::atomic<size_t>[spanCount]());
    if (!m_discarded) AfxThrowMemoryException();
    bool inSpans = false;
    m_view = MapCopyOnWrite(file, length, m_spanBytes, inSpans);
    if (m_view) {
        m_data = m_view;
        m_length = length;
        if (inSpans) m_spanCount = spanCount;
        else m_discarded.reset();
        return;
    }
    m_discarded.reset();
    ReadIntoMemory(file, length);
}

void CFileContents::ReadIntoMemory(CFile& file, size_t length) {
    m_read.reset(new (std::nothrow) char[length + 1]);
    if (!m_read) AfxThrowMemoryException();
    // The file may have shrunk since GetLength, so the count actually read becomes the length and
    // the NUL follows it directly.
    m_length = file.Read(m_read.get(), static_cast<UINT>(length));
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
    // fetch_add returns the count before this call, so just one thread sees it reach the whole
    // span. The acquire-release order makes the other threads' accesses to the span finish before
    // it is unmapped.
    size_t before = m_discarded[span].fetch_add(bytes, std::memory_order_acq_rel);
    if (before < whole && before + bytes >= whole) Unmap(m_view + span * m_spanBytes, whole);
}

// Spans whose count is already full were unmapped by Discard and are skipped, since their
// addresses may have been reused. The fields are then reset, so a second call, such as the
// destructor's, finds nothing to free.
void CFileContents::Release() {
    if (m_spanCount > 0) {
        for (size_t span = 0; span < m_spanCount; ++span)
            if (m_discarded[span].load(std::memory_order_acquire) < SpanLength(span))
                Unmap(m_view + span * m_spanBytes, SpanLength(span));
    } else if (m_view) {
        Unmap(m_view, m_length + 1);
    }
    m_view = nullptr;
    m_spanCount = 0;
    m_discarded.reset();
    m_read.reset();
    m_data = nullptr;
    m_length = 0;
}
