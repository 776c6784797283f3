// Wide forms of ANSI paths for the few file calls that must work past
// MAX_PATH: the save's temporary file sits beside its target, so its name
// can be longer than any the ANSI calls take even when the target's is not.
#pragma once

#include <windows.h>

#include <string>

// Whether an ANSI path is absolute with a drive ("C:\...") or a server
// ("\\server\share\..."), the forms that have a "\\?\" spelling.
inline bool IsAbsoluteAnsiPath(const char* path) {
    if (!path || !path[0]) return false;
    if (path[0] == '\\' && path[1] == '\\') return true;
    return path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// The path in UTF-16, "\\?\" spelling when it is absolute (no MAX_PATH
// limit then; the path must be full, with backslashes, as GetFullPathName
// gives it). Empty when the code page can't convert it.
inline std::wstring LongWidePath(const char* path) {
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    if (!IsAbsoluteAnsiPath(path)) return wide;
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    if (wide[0] == L'\\') return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}
