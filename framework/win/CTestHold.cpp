#include "framework/win/CTestHold.h"

#include <windows.h>

#include "framework/core/CString.h"

namespace {
const char kFolderVariable[] = "KORVEX_TEST_HOLDS";
const DWORD kPollMilliseconds = 10;

// The hold file of name, or empty when no test asked for holds.
CString HoldPath(const char* name) {
    char folder[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableA(kFolderVariable, folder, sizeof folder);
    if (n == 0 || n >= sizeof folder) return CString();
    CString path = folder;
    if (path.Right(1) != "\\" && path.Right(1) != "/") path += "\\";
    return path + name;
}

bool Exists(const CString& path) {
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void Announce(const CString& holdPath) {
    HANDLE file = ::CreateFileA(holdPath + ".reached", GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}
}  // namespace

void CTestHold::At(const char* name, const std::function<bool()>& keepWaiting) {
    CString path = HoldPath(name);
    if (path.IsEmpty() || !Exists(path)) return;
    Announce(path);
    while (Exists(path)) {
        if (keepWaiting && !keepWaiting()) return;
        // Wakes at once for input, so that the caller answers it promptly.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMilliseconds, QS_ALLINPUT);
    }
}
