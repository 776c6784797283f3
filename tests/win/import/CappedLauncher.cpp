// Starts a program and, once it waits for input, leaves it little address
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

#include "tests/win/import/AddressSpaceCap.h"

namespace {

// argv[from...] as one command line, each argument quoted.
std::string CommandLine(int argc, char** argv, int from) {
    std::string line;
    for (int i = from; i < argc; ++i) line += std::string(i > from ? " " : "") + "\"" + argv[i] + "\"";
    return line;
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
    if (WaitForInputIdle(child.hProcess, 120000) != 0)
        return Fail(child, "%s did not come to wait for input\n", argv[2]);
    AddressSpaceCap cap(freeBytes, child.hProcess);
    if (!cap.IsCapped()) return Fail(child, "the address space of %s could not be capped\n", argv[2]);
    std::printf("capped\n");
    std::fflush(stdout);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(child.hProcess, &code);
    return static_cast<int>(code);
}
