// An 8-bit character string. Its length counts every byte it holds,
// NUL bytes included; the buffer is always followed by a terminating NUL so
// that it can be passed on as a C string. Running out of memory raises
// CMemoryException.
#pragma once

#include <cstdarg>
#include <new>
#include <string>
#include <type_traits>

#include "framework/core/CMemoryException.h"
#include "framework/core/CoreTypes.h"

// Allocator for CString's storage that raises CMemoryException.
template <class T>
struct CStringAllocator {
    using value_type = T;
    CStringAllocator() = default;
    template <class U> CStringAllocator(const CStringAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) AfxThrowMemoryException();
        try {
            return static_cast<T*>(::operator new(n * sizeof(T)));
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
    }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p); }
    template <class U> bool operator==(const CStringAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const CStringAllocator<U>&) const noexcept { return false; }
};

#if defined(__MINGW32__)
#define KORVEX_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define KORVEX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* psz);                 // nullptr gives the empty string
    CString(const char* pch, int nLength);    // exactly nLength bytes
    explicit CString(char ch, int nRepeat = 1);

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty();

    operator const char*() const { return m_s.c_str(); }
    const char* GetString() const { return m_s.c_str(); }

    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    template <class I, class = std::enable_if_t<std::is_integral<I>::value>>
    char operator[](I nIndex) const { return GetAt(static_cast<int>(nIndex)); }

    // Byte-wise comparisons over the full length (NUL bytes included).
    int Compare(const CString& str) const;
    int Compare(const char* psz) const;
    int CompareNoCase(const CString& str) const;
    int CompareNoCase(const char* psz) const;

    CString& operator+=(const CString& str);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    void AppendChars(const char* pch, int nLength);

    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;

    // Index of the first match at or after nStart, or -1.
    int Find(char ch, int nStart = 0) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;

    // Number of replacements made.
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);

    CString& MakeLower();
    CString& MakeUpper();
    CString& TrimLeft();                 // white space
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);
    CString& Trim();

    void Format(const char* pszFormat, ...) KORVEX_PRINTF_FORMAT(2, 3);
    void FormatV(const char* pszFormat, va_list args);

    // A writable buffer of at least nMinBufLength bytes (plus the NUL).
    // ReleaseBuffer sets the length: nNewLength, or up to the first NUL when -1.
    char* GetBuffer(int nMinBufLength = 0);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

    void Swap(CString& other) noexcept { m_s.swap(other.m_s); }

private:
    using Storage = std::basic_string<char, std::char_traits<char>, CStringAllocator<char>>;
    Storage m_s;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator<(const char* a, const CString& b);

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);
