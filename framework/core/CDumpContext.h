// A small text sink for CObject::Dump: writes to a CFile, or to the
// standard error stream when it has none.
#pragma once

#include "framework/core/CoreTypes.h"

class CFile;
class CString;

class CDumpContext {
public:
    explicit CDumpContext(CFile* pFile = nullptr);

    CDumpContext& operator<<(const char* psz);
    CDumpContext& operator<<(const CString& str);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(unsigned int n);
    CDumpContext& operator<<(int64_t n);
    CDumpContext& operator<<(const void* p);
    void Flush();

private:
    void OutputString(const char* pch, size_t len);
    CFile* m_pFile;
};
