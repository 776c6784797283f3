// A file being written whose first bytes hold an owner mark instead of what
// was written there, until Unmark puts the real bytes in their place. A save
// writes its temporary file through it: a temporary file that a save left
// behind (the program was ended half-way) is known by its mark, while a
// finished one is the document byte for byte.
//
// It borrows the file it writes to; every operation but Write and Seek goes
// straight through to it.
#pragma once

#include <cstdint>

#include "framework/logic/CPassThroughFile.h"

class CMarkedFile : public CPassThroughFile {
public:
    static constexpr UINT kMarkLength = 4;
    // Read as a document's shape count, the mark is negative: an empty
    // document, should anyone ever open such a file.
    static const uint8_t kMark[kMarkLength];

    // pFile is open for writing at its start, and its first bytes already
    // hold the mark (or will be written through this object).
    explicit CMarkedFile(CFile* pFile);
    ~CMarkedFile() override;

    void Write(const void* lpBuf, UINT nCount) override;
    uint64_t Seek(int64_t lOff, UINT nFrom) override;

    // Writes the real first bytes over the mark; a document shorter than
    // the mark is cut back to its own length.
    void Unmark();
    // Whether a file's first bytes (n of them) are the mark.
    static bool IsMarked(const uint8_t* firstBytes, UINT n);

private:
    uint8_t m_realBytes[kMarkLength] = {};
    UINT m_nRealBytes = 0;     // how many of the first bytes were written
    bool m_bPastMark = false;  // the position is known to be beyond the mark
};
