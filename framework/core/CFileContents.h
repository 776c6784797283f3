// The whole of a file's bytes followed by a NUL, for a reader that may
// change them in memory; the file itself never changes.
//
// A file on a local disk is mapped copy-on-write: no copy is made, its
// pages are read from the system's cache where and when the reader first
// touches them, and freeing them costs next to nothing. Other files (on a
// network or removable drive, where a failed read of a mapped page could
// not be reported), files whose length fills their last page (no room for
// the NUL), and any file the system will not map, are read with one read
// into new memory, with that read's errors.
#pragma once

#include <cstddef>
#include <memory>

class CFile;

class CFileContents {
public:
    // Takes the contents of file, open for reading and positioned at its
    // start; file may be closed afterwards. Raises CFileException when the file cannot
    // be read, and CMemoryException when memory runs out or the file is
    // too large to be held in memory.
    explicit CFileContents(CFile& file);
    ~CFileContents() { Release(); }
    CFileContents(const CFileContents&) = delete;
    CFileContents& operator=(const CFileContents&) = delete;

    // Length() bytes, then a NUL; nullptr once released.
    char* Data() const { return m_data; }
    size_t Length() const { return m_length; }
    bool IsMapped() const { return m_view != nullptr; }
    // Gives the memory back now.
    void Release();

private:
    // The system's part: a copy-on-write view of the whole file when it can
    // hold the NUL and the file may be mapped, else nullptr.
    static void* MapCopyOnWrite(CFile& file, size_t length);
    static void Unmap(void* view, size_t length);
    void ReadIntoMemory(CFile& file, size_t length);

    char* m_data = nullptr;
    size_t m_length = 0;
    void* m_view = nullptr;
    std::unique_ptr<char[]> m_read;
};
