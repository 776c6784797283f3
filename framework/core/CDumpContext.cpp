/*
 * Writes diagnostic text to a CFile, or to stderr when the context has none. The inserters turn
 * their values into characters that end up in OutputString, which picks the target, and return the
 * context so that insertions chain.
 */
#include "framework/core/CDumpContext.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "framework/core/CFile.h"
#include "framework/core/CString.h"

CDumpContext::CDumpContext(CFile* pFile) : m_pFile(pFile) {}

void CDumpContext::OutputString(const char* pch, size_t len) {
    if (m_pFile != nullptr)
        m_pFile->Write(pch, static_cast<UINT>(len));
    else
        fwrite(pch, 1, len, stderr);
}

CDumpContext& CDumpContext::operator<<(const char* psz) {
    if (psz == nullptr) psz = "(null)";
    OutputString(psz, strlen(psz));
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CString& str) {
    // The length comes from the string itself, so embedded zero bytes do not cut the output.
    OutputString(str.GetString(), static_cast<size_t>(str.GetLength()));
    return *this;
}

CDumpContext& CDumpContext::operator<<(int n) { return *this << static_cast<int64_t>(n); }

// Widening to 64 bits keeps large values positive: 4294967295 does not print as -1.
CDumpContext& CDumpContext::operator<<(unsigned int n) { return *this << static_cast<int64_t>(n); }

CDumpContext& CDumpContext::operator<<(int64_t n) {
    char buf[32];
    snprintf(buf, sizeof buf, "%" PRId64, n);
    return *this << buf;
}

CDumpContext& CDumpContext::operator<<(const void* p) {
    char buf[32];
    snprintf(buf, sizeof buf, "%p", p);
    return *this << buf;
}

void CDumpContext::Flush() {
    if (m_pFile != nullptr)
        m_pFile->Flush();
    else
        fflush(stderr);
}
