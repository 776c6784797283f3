/*
 * Implements a byte string with int lengths on top of m_s. Null pointers count as empty text
 * through SafeStrlen, and CheckLength raises CMemoryException for lengths above INT_MAX.
 * Comparisons end in CompareBytes or its caseless twin, the += operators in AppendChars, and Left
 * in Mid; the free operators build on these. After GetBuffer or GetBufferSetLength the caller
 * writes into the storage directly, and ReleaseBuffer then settles the length.
 */
#include "framework/core/CString.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Lengths are ints; anything longer cannot be held.
void CheckLength(size_t n) {
    if (n > static_cast<size_t>(INT_MAX)) AfxThrowMemoryException();
}

size_t SafeStrlen(const char* psz) { return psz == nullptr ? 0 : strlen(psz); }

// Only ASCII letters change, whatever the locale, so the bytes of multibyte UTF-8 characters pass
// through intact.
char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// The range from '\t' to '\r' also takes in newline, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int Sign(int n) { return (n > 0) - (n < 0); }

// Lengths are explicit, so embedded NULs take part. When one text is the beginning of the other,
// the shorter sorts first: "ab" against "abc" gives -1.
int CompareBytes(const char* a, size_t na, const char* b, size_t nb) {
    int r = memcmp(a, b, na < nb ? na : nb);
    if (r != 0) return Sign(r);
    return (na > nb) - (na < nb);
}

int CompareBytesNoCase(const char* a, size_t na, const char* b, size_t nb) {
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, as memcmp does, so that bytes above 127 sort after ASCII even
        // where char is signed.
        unsigned char ca = static_cast<unsigned char>(ToLower(a[i]));
        unsigned char cb = static_cast<unsigned char>(ToLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return (na > nb) - (na < nb);
}

}  // namespace

CString::CString(const char* psz) {
    size_t n = SafeStrlen(psz);
    CheckLength(n);
    m_s.assign(psz == nullptr ? "" : psz, n);
}

CString::CString(const char* pch, int nLength) {
    // Exactly nLength bytes are taken, embedded NULs included; a null pointer or a length of 0 or
    // less leaves the string empty.
    if (nLength > 0 && pch != nullptr) m_s.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
    if (nRepeat > 0) m_s.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(const char* psz) {
    size_t n = SafeStrlen(psz);
    CheckLength(n);
    m_s.assign(psz == nullptr ? "" : psz, n);
    return *this;
}

CString& CString::operator=(char ch) {
    m_s.assign(1, ch);
    return *this;
}

// Swapping with a fresh Storage lets the old buffer go with the temporary, whereas clearing could
// keep its capacity.
void CString::Empty() { Storage().swap(m_s); }

char CString::GetAt(int nIndex) const {
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    // Still guards the access when ASSERT does not stop the program; the index GetLength() is
    // outside too.
    if (nIndex < 0 || nIndex >= GetLength()) return '\0';
    return m_s[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    if (nIndex < 0 || nIndex >= GetLength()) return;
    m_s[static_cast<size_t>(nIndex)] = ch;
}

int CString::Compare(const CString& str) const {
    return CompareBytes(m_s.data(), m_s.size(), str.m_s.data(), str.m_s.size());
}

int CString::Compare(const char* psz) const {
    return CompareBytes(m_s.data(), m_s.size(), psz == nullptr ? "" : psz, SafeStrlen(psz));
}

int CString::CompareNoCase(const CString& str) const {
    return CompareBytesNoCase(m_s.data(), m_s.size(), str.m_s.data(), str.m_s.size());
}

int CString::CompareNoCase(const char* psz) const {
    return CompareBytesNoCase(m_s.data(), m_s.size(), psz == nullptr ? "" : psz, SafeStrlen(psz));
}

CString& CString::operator+=(const CString& str) {
    AppendChars(str.m_s.data(), str.GetLength());
    return *this;
}

CString& CString::operator+=(const char* psz) {
    size_t n = SafeStrlen(psz);
    CheckLength(n);
    AppendChars(psz, static_cast<int>(n));
    return *this;
}

CString& CString::operator+=(char ch) {
    AppendChars(&ch, 1);
    return *this;
}

void CString::AppendChars(const char* pch, int nLength) {
    if (nLength <= 0 || pch == nullptr) return;
    // Checked before appending, so a result that is too long leaves the string unchanged.
    CheckLength(m_s.size() + static_cast<size_t>(nLength));
    m_s.append(pch, static_cast<size_t>(nLength));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    if (nFirst >= nLength) return CString();
    // Comparing with the remaining length avoids nFirst + nCount, which could overflow. For
    // "hello", Mid(3, INT_MAX) has 5 - 3 = 2 bytes left and returns "lo".
    if (nCount > nLength - nFirst) nCount = nLength - nFirst;
    return CString(m_s.data() + nFirst, nCount);
}

CString CString::Right(int nCount) const {
    int nLength = GetLength();
    if (nCount < 0) nCount = 0;
    if (nCount > nLength) nCount = nLength;
    return CString(m_s.data() + (nLength - nCount), nCount);
}

int CString::Find(char ch, int nStart) const {
    if (nStart < 0) nStart = 0;
    if (nStart >= GetLength()) return -1;
    size_t pos = m_s.find(ch, static_cast<size_t>(nStart));
    return pos == Storage::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* pszSub, int nStart) const {
    if (nStart < 0) nStart = 0;
    // Unlike the search for a char, a start equal to the length is allowed, because an empty
    // pszSub matches there: in "abc" from 3 the result is 3.
    if (nStart > GetLength()) return -1;
    size_t pos = m_s.find(pszSub == nullptr ? "" : pszSub, static_cast<size_t>(nStart),
                          SafeStrlen(pszSub));
    return pos == Storage::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
    size_t pos = m_s.rfind(ch);
    return pos == Storage::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char chOld, char chNew) {
    int n = 0;
    for (char& c : m_s) {
        if (c == chOld) {
            c = chNew;
            ++n;
        }
    }
    return n;
}

int CString::Replace(const char* pszOld, const char* pszNew) {
    size_t nOld = SafeStrlen(pszOld);
    // An empty pattern would match at every position without moving forward, so it replaces
    // nothing.
    if (nOld == 0) return 0;
    size_t nNew = SafeStrlen(pszNew);
    Storage result;
    int n = 0;
    size_t from = 0;
    // The search resumes after each match in the old text and never looks at inserted text, so
    // replacing "a" with "aa" ends. Matches do not overlap: "aaa" with "aa" replaced by "b"
    // becomes "ba", and the count is 1.
    for (size_t pos; (pos = m_s.find(pszOld, from, nOld)) != Storage::npos; from = pos + nOld) {
        result.append(m_s, from, pos - from);
        result.append(pszNew == nullptr ? "" : pszNew, nNew);
        ++n;
    }
    if (n == 0) return 0;
    result.append(m_s, from, Storage::npos);
    // m_s is changed only by the swap below, so an exception up to here leaves the string as it
    // was.
    CheckLength(result.size());
    m_s.swap(result);
    return n;
}

// The temporary lives until the call returns. A NUL char inserts nothing, because the other
// overload measures the text up to its first NUL.
int CString::Insert(int nIndex, char ch) { return Insert(nIndex, CString(ch).GetString()); }

int CString::Insert(int nIndex, const char* psz) {
    if (nIndex < 0) nIndex = 0;
    if (nIndex > GetLength()) nIndex = GetLength();
    size_t n = SafeStrlen(psz);
    CheckLength(m_s.size() + n);
    m_s.insert(static_cast<size_t>(nIndex), psz == nullptr ? "" : psz, n);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    if (nIndex < 0) nIndex = 0;
    // An nCount that runs past the end is cut there by erase. A negative nIndex is moved to 0
    // without shortening nCount.
    if (nCount > 0 && nIndex < GetLength())
        m_s.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

CString& CString::MakeLower() {
    for (char& c : m_s) c = ToLower(c);
    return *this;
}

CString& CString::MakeUpper() {
    for (char& c : m_s) c = ToUpper(c);
    return *this;
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char chTarget) {
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == chTarget) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets) {
    size_t i = m_s.find_first_not_of(pszTargets == nullptr ? "" : pszTargets);
    // npos means that all characters are targets, so everything goes. With null or empty
    // pszTargets the search stops at 0 and nothing is removed.
    m_s.erase(0, i == Storage::npos ? m_s.size() : i);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_s.size();
    while (n > 0 && IsSpace(m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(char chTarget) {
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == chTarget) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(const char* pszTargets) {
    size_t i = m_s.find_last_not_of(pszTargets == nullptr ? "" : pszTargets);
    // i is the last character kept, so the new length is i + 1; npos means that none is kept.
    m_s.resize(i == Storage::npos ? 0 : i + 1);
    return *this;
}

// The right end goes first, so that the erase at the front has fewer bytes to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

void CString::Format(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args) {
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given; the first attempt works on a copy so that args can
    // still serve the second.
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof small, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        Empty();
        return;
    }
    // n leaves out the NUL: 255 characters fit in the small buffer, while 256 need the second
    // pass.
    if (static_cast<size_t>(n) < sizeof small) {
        m_s.assign(small, static_cast<size_t>(n));
        return;
    }
    Storage result(static_cast<size_t>(n), '\0');
    // The size counts the NUL, which lands on the terminator that result already has. Formatting
    // outside m_s lets an argument point into this string's own text.
    vsnprintf(&result[0], static_cast<size_t>(n) + 1, pszFormat, args);
    m_s.swap(result);
}

char* CString::GetBuffer(int nMinBufLength) {
    // Only grows, filling the new part with NULs. After GetBuffer(10) on an empty string, writing
    // "hello" lets ReleaseBuffer with a negative length find 5.
    if (nMinBufLength > GetLength()) m_s.resize(static_cast<size_t>(nMinBufLength));
    return &m_s[0];
}

char* CString::GetBufferSetLength(int nNewLength) {
    if (nNewLength < 0) nNewLength = 0;
    m_s.resize(static_cast<size_t>(nNewLength));
    return &m_s[0];
}

void CString::ReleaseBuffer(int nNewLength) {
    if (nNewLength < 0) nNewLength = static_cast<int>(strlen(m_s.c_str()));
    // Only shortens: a length beyond the current one has no effect, so room must be asked for in
    // GetBuffer.
    if (nNewLength < GetLength()) m_s.resize(static_cast<size_t>(nNewLength));
}

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// The operands are swapped to use the member Compare, so "less than" turns into "greater than".
bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b) {
    // Copying the left operand first makes a CString to append to; a null pointer gives an empty
    // one.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
