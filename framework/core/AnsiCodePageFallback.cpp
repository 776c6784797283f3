// The host's stand-in for the ANSI code page: single-byte, U+0000-U+00FF map
// to the byte of the same value, everything else (a surrogate pair counting
// as one character) to '?'.
#include "framework/core/AnsiCodePage.h"

#include <climits>

#include "framework/core/CMemoryException.h"

const uint8_t* AnsiSystemLeadByteTable() {
    static const uint8_t none[256] = {};
    return none;
}

CString AnsiFromUtf16(const uint16_t* chars, size_t count) {
    CString result;
    if (count == 0) return result;
    if (count > static_cast<size_t>(INT_MAX)) AfxThrowMemoryException();
    // At most one byte a unit: written into the string's own buffer, then cut.
    char* out = result.GetBufferSetLength(static_cast<int>(count));
    int n = 0;
    for (size_t i = 0; i < count; ++i) {
        uint16_t c = chars[i];
        bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < count && chars[i + 1] >= 0xDC00 &&
                    chars[i + 1] <= 0xDFFF;
        if (pair) ++i;
        out[n++] = c <= 0xFF ? static_cast<char>(c) : '?';
    }
    result.ReleaseBuffer(n);
    return result;
}
