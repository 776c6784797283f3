// The whole of a file's bytes followed by a NUL, for a reader that may
// change them in memory; the file itself never changes.
//
// A file is mapped copy-on-write: no copy is made, its pages are read from
// the system's cache where and when the reader first touches them, and
// freeing them costs next to nothing (under Wine a mapped 228 MB file was
// touched whole in 33 ms; reading it into new memory took 156 ms, and
// 280-330 ms on 4 or 8 threads). Files whose length fills their last page
// (no room for the NUL), and any file the system will not map, are read
// with one read into new memory, with that read's errors.
//
// A mapped file longer than one span is mapped as consecutive spans, so
// that a reader done with a part of the text can give its pages back
// before the end (Discard): a large import then never holds the whole text
// and all of its points at once. Where the spans can't be placed back to
// back, the file is one view, as a short file always is.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class CFile;

class CFileContents {
public:
    // Windows places views at multiples of 64 KB: a mapped file goes back
    // to the system in spans of a multiple of that, 4 MB unless told
    // otherwise.
    static const size_t kViewGranularity = 64 * 1024;
    static const size_t kDefaultSpanBytes = 64 * kViewGranularity;

    // Takes the contents of file, open for reading and positioned at its
    // start; file may be closed afterwards. spanBytes is rounded up to a
    // multiple of kViewGranularity. Raises CFileException when the file
    // cannot be read, and CMemoryException when memory runs out or the file
    // is too large to be held in memory.
    explicit CFileContents(CFile& file, size_t spanBytes = kDefaultSpanBytes);
    ~CFileContents() { Release(); }
    CFileContents(const CFileContents&) = delete;
    CFileContents& operator=(const CFileContents&) = delete;

    // Length() bytes, then a NUL; nullptr once released.
    char* Data() const { return m_data; }
    size_t Length() const { return m_length; }
    bool IsMapped() const { return m_view != nullptr; }
    // Whether the mapping is in spans that Discard can give back.
    bool IsInSpans() const { return m_spanCount > 0; }

    // Tells that Data()[offset, offset + length) will not be read or written
    // again; the NUL at Length() counts as a byte of its own. Each span of a
    // mapping in spans goes back to the system once all of its bytes are
    // discarded; other contents keep their memory until Release. A byte is
    // discarded at most once. Threads may discard ranges of their own at
    // the same time.
    void Discard(size_t offset, size_t length);

    // Gives the memory back now.
    void Release();

    // Raises CFileException when the contents were not the file's bytes: a
    // page of the mapping could not be read (hardIO with the system's
    // error), or the file became shorter than the contents while they were
    // read (endOfFile). A reader calls it once done with the text, the file
    // still open, before it trusts what it read; also after Release.
    void CheckRead(CFile& file) const;

    // For tests: hook(contents, context) runs in every contents made while
    // it is set, once the file is mapped and before any page of it is read.
    // nullptr for none.
    using MappedHook = void (*)(const CFileContents& contents, void* context);
    static void SetMappedHook(MappedHook hook, void* context);

    // For the system's fault handler: true when address lies in the
    // mapping of live contents, whose span there then reads as zeros and
    // which remember osError for CheckRead.
    static bool HandleReadFault(const void* address, long osError);

private:
    // The system's part: a copy-on-write view of the whole file when it can
    // hold the NUL and the file may be mapped, else nullptr. inSpans tells
    // whether each span of spanBytes (the last one up to the NUL) may be
    // unmapped on its own.
    static char* MapCopyOnWrite(CFile& file, size_t length, size_t spanBytes, bool& inSpans);
    // Unmaps a view, or one span of a view in spans; zeroed: the span is
    // the zeros that ZeroSpan put in its place.
    static void Unmap(char* start, size_t length, bool zeroed);
    // Puts readable zeros in place of the view or span at start, at the same
    // addresses; false when the system gives no memory there.
    static bool ZeroSpan(char* start, size_t length);
    // Where a test may hold the program once the file is mapped and before
    // any page of it is read (docs/test-holds.md); nothing on the host.
    static void HoldMapped();
    // Installs the system's fault handler, once a process.
    static void InstallFaultHandler();
    void ReadIntoMemory(CFile& file, size_t length);

    // Puts the contents in the fault handler's table; false when it is full.
    bool Guard();
    void Unguard();
    bool Contains(const void* address) const;
    bool ZeroSpanAt(const void* address, long osError);
    size_t SpanLength(size_t span) const;
    void DiscardInSpan(size_t span, size_t bytes);

    char* m_data = nullptr;
    size_t m_length = 0;
    char* m_view = nullptr;
    size_t m_spanBytes = 0;
    size_t m_spanCount = 0;   // 0 when the mapping is not in spans
    std::unique_ptr<std::atomic<size_t>[]> m_discarded;   // bytes discarded, by span
    std::unique_ptr<std::atomic<bool>[]> m_zeroed;        // by span (one for a single view)
    std::atomic_flag m_zeroing = ATOMIC_FLAG_INIT;        // held while a span is being zeroed
    std::atomic<long> m_readError{0};                     // the first failed page's error
    uint64_t m_fileLength = 0;   // when the contents were taken
    size_t m_heldLength = 0;     // what they took; both outlive Release
    std::unique_ptr<char[]> m_read;
};
