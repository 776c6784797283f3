// The ANSI code page from the system: lead-byte ranges from GetCPInfo and
// conversion with WideCharToMultiByte.
#include <windows.h>

#include <climits>

#include "framework/core/AnsiCodePage.h"

namespace {

struct LeadByteTable {
    uint8_t lead[256] = {};
    LeadByteTable() {
        CPINFO info;
        // On a failed call or a single-byte code page the table stays all zero, so no byte counts
        // as a lead byte.
        if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize < 2) return;
        // LeadByte holds pairs of first and last byte, both inclusive, and a zero pair ends the
        // list.
        for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
            for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) lead[b] = 1;
    }
};

}  // namespace

const uint8_t* AnsiSystemLeadByteTable() {
    static const LeadByteTable table;
    return table.lead;
}

CString AnsiFromUtf16(const uint16_t* chars, size_t count) {
    if (count == 0) return CString();
    // Keeps the cast to int below in range.
    if (count > static_cast<size_t>(INT_MAX / 2)) AfxThrowMemoryException();
    const WCHAR* wide = reinterpret_cast<const WCHAR*>(chars);
    int nWide = static_cast<int>(count);
    // The first call only measures. The length is passed explicitly, so nBytes includes no
    // terminating null.
    int nBytes = WideCharToMultiByte(CP_ACP, 0, wide, nWide, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0) return CString();
    CString result;
    char* buf = result.GetBufferSetLength(nBytes);
    nBytes = WideCharToMultiByte(CP_ACP, 0, wide, nWide, buf, nBytes, nullptr, nullptr);
    result.ReleaseBuffer(nBytes > 0 ? nBytes : 0);
    return result;
}
