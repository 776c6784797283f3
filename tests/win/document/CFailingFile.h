// A file that fails part-way: writes go through until a given number of
// bytes has been written, reads until a given number has been read; the
// call that crosses the limit moves what still fits and then raises, as the
// system does on a full disk or a bad sector (or as memory running out
// would, for errors that are not the file's).
#pragma once

#include "framework/core/CFile.h"

class CFailingFile : public CFile {
public:
    enum Failure { fileError, memory };
    static const UINT kNever = 0xFFFFFFFFu;

    CFailingFile(UINT nWriteRoom, UINT nReadRoom, Failure failure)
        : m_nWriteRoom(nWriteRoom), m_nReadRoom(nReadRoom),
          m_failure(failure) {}
    void Write(const void* lpBuf, UINT nCount) override;
    UINT Read(void* lpBuf, UINT nCount) override;

private:
    [[noreturn]] void Fail(bool writing) const;

    UINT m_nWriteRoom;
    UINT m_nReadRoom;
    Failure m_failure;
};
