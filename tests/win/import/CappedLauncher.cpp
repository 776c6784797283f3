// Starts a program and, once its window is up and it waits for input, leaves it little address
// space (AddressSpaceCap): every range that the system would give it is
// reserved but one piece of FREE_MB megabytes, which its work then has.
// Waits for it and ends with its exit code. (Reserved before its first
// instruction, the space is too little for Wine's own start: user32 fails
// to initialise.)
//
//   korvex_capped_launcher.exe FREE_MB PROGRAM [ARGUMENTS...]
//
// Prints "capped" once the program is capped.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/win/import/AddressSpaceCap.h"

namespace {

// argv[from...] as one command line, each argument quoted.
std::string CommandLine(int argc, char** argv, int from) {
    std::string line;
    for (int i = from; i < argc; ++i) line += std::string(i > from ? " " : "") + "\"" + argv[i] + "\"";
    return line;
}

BOOL CALLBACK FindShownWindow(HWND hWnd, LPARAM lParam) {
    auto* found = reinterpret_cast<std::pair<DWORD, bool>*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(hWnd, &process);
    if (process != found->first || !IsWindowVisible(hWnd)) return TRUE;
    found->second = true;
    return FALSE;
}

bool HasShownWindow(DWORD processId) {
    std::pair<DWORD, bool> found(processId, false);
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// Until the program shows a window of its own and then waits for input:
// waiting for input alone can come before its start is done (a message
// loop of its start), and a start left without address space fails.
bool WaitUntilStarted(const PROCESS_INFORMATION& child, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!HasShownWindow(child.dwProcessId)) {
        if (WaitForSingleObject(child.hProcess, 50) == WAIT_OBJECT_0) return false;
        if (GetTickCount() - start > timeoutMs) return false;
    }
    return WaitForInputIdle(child.hProcess, timeoutMs) == 0;
}

int Fail(const PROCESS_INFORMATION& child, const char* why, const char* program) {
    std::fprintf(stderr, why, program);
    TerminateProcess(child.hProcess, 2);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvex_capped_launcher FREE_MB PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    size_t freeBytes = static_cast<size_t>(std::atoi(argv[1])) << 20;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    std::string line = CommandLine(argc, argv, 2);
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", argv[2], GetLastError());
        return 2;
    }
    if (!WaitUntilStarted(child, 120000))
        return Fail(child, "%s did not show its window and wait for input\n", argv[2]);
    AddressSpaceCap cap(freeBytes, child.hProcess);
    if (!cap.IsCapped()) return Fail(child, "the address space of %s could not be capped\n", argv[2]);
    std::printf("capped\n");
    std::fflush(stdout);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(child.hProcess, &code);
    return static_cast<int>(code);
}
