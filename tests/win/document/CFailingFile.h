// A file on a disk that fills up: writes go through until a given number of
// bytes has been written, then the write that crosses it puts out what still
// fits and fails as the system does on a full disk.
#pragma once

#include "framework/core/CFile.h"

class CFailingFile : public CFile {
public:
    explicit CFailingFile(UINT nRoom) : m_nRoom(nRoom) {}
    void Write(const void* lpBuf, UINT nCount) override;

private:
    UINT m_nRoom;
};
