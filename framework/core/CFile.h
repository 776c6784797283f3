// A binary file of the operating system. Every operation is virtual so that
// memory files and test doubles can stand in for it. Errors raise
// CFileException with the cause, the system's error code and the path; only
// Open reports failure through its result instead.
//
// The system calls live in one source per platform: CFilePosix.cpp for the
// host build, framework/win/CFileWin32.cpp for Windows.
#pragma once

#include <cstdint>

#include "framework/core/CObject.h"
#include "framework/core/CString.h"

class CFileException;

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,       // creates, or truncates unless modeNoTruncate
        modeNoTruncate = 0x2000,
        typeText = 0x4000,         // accepted; files are always binary
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    // The system handle (a HANDLE on Windows, a descriptor on POSIX).
    static const intptr_t hFileNull = -1;

    CFile();
    // Opens at once; raises CFileException when it cannot.
    CFile(const char* lpszFileName, UINT nOpenFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes the file without raising (errors are lost; call Close to see them).
    ~CFile() override;

    // False (and *pError filled when given) when the file cannot be opened.
    virtual bool Open(const char* lpszFileName, UINT nOpenFlags,
                      CFileException* pError = nullptr);
    // Bytes delivered; fewer than nCount only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // New position from the start of the file.
    virtual uint64_t Seek(int64_t lOff, UINT nFrom);
    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t dwNewLen);
    virtual uint64_t GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without raising; safe when the file is not open.
    virtual void Abort();
    virtual bool IsOpen() const { return m_hFile != hFileNull; }

    // The full path given to Open, its last component, and that without extension.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    // Inline and not virtual: <windows.h> renames GetFileTitle, and this way
    // every translation unit gets the body under whatever name it sees.
    CString GetFileTitle() const {
        CString name = GetFileName();
        int nDot = name.ReverseFind('.');
        return nDot <= 0 ? name : name.Left(nDot);
    }
    virtual void SetFilePath(const char* lpszNewName) { m_strFileName = lpszNewName; }

    static void Rename(const char* lpszOldName, const char* lpszNewName);
    static void Remove(const char* lpszFileName);

    intptr_t m_hFile;

protected:
    [[noreturn]] void ThrowLastError() const;
    CString m_strFileName;
};
