/* Starts a program and, once it waits for input, leaves it little address
 * space: every range that the system would give it is reserved but one
 * piece of FREE_MB megabytes, which its work then has. Waits for it and
 * ends with its exit code. (Reserved before its first instruction, the
 * space is too little for Wine's own start: user32 fails to initialise.)
 *
 *   korvex_capped_launcher.exe FREE_MB PROGRAM [ARGUMENTS...]
 *
 * The ranges are asked of the system (a reservation anywhere in the
 * program, largest first), as tests/win/import/AddressSpaceCap.h does
 * in-process: under Wine, part of what VirtualQueryEx shows as taken is
 * where new allocations go. Prints "capped" once the program is capped. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define LARGEST ((SIZE_T)1 << 30)
#define SMALLEST ((SIZE_T)64 << 10)

/* The largest reservation made, to give back from. */
static char* g_first;
static SIZE_T g_firstSize;

static void ReserveAll(HANDLE process) {
    SIZE_T size = LARGEST;
    while (size >= SMALLEST) {
        void* p = VirtualAllocEx(process, NULL, size, MEM_RESERVE, PAGE_NOACCESS);
        if (!p) {
            size /= 2;
            continue;
        }
        if (!g_first) {
            g_first = (char*)p;
            g_firstSize = size;
        }
    }
}

/* The first freeBytes of the largest reservation are free again. */
static BOOL GiveBack(HANDLE process, SIZE_T freeBytes) {
    if (!g_first || g_firstSize <= freeBytes) return FALSE;
    VirtualFreeEx(process, g_first, 0, MEM_RELEASE);
    return VirtualAllocEx(process, g_first + freeBytes, g_firstSize - freeBytes, MEM_RESERVE, PAGE_NOACCESS) != NULL;
}

/* argv[from...] as one command line, each argument quoted. */
static char* CommandLine(int argc, char** argv, int from) {
    size_t length = 1;
    for (int i = from; i < argc; ++i) length += strlen(argv[i]) + 3;
    char* line = (char*)calloc(length, 1);
    for (int i = from; i < argc; ++i) {
        strcat(line, "\"");
        strcat(line, argv[i]);
        strcat(line, i + 1 < argc ? "\" " : "\"");
    }
    return line;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: korvex_capped_launcher FREE_MB PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    SIZE_T freeBytes = (SIZE_T)atoi(argv[1]) << 20;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    if (!CreateProcessA(NULL, CommandLine(argc, argv, 2), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child)) {
        fprintf(stderr, "cannot start %s: error %lu\n", argv[2], GetLastError());
        return 2;
    }
    if (WaitForInputIdle(child.hProcess, 120000) != 0) {
        fprintf(stderr, "%s did not come to wait for input\n", argv[2]);
        TerminateProcess(child.hProcess, 2);
        return 2;
    }
    ReserveAll(child.hProcess);
    if (!GiveBack(child.hProcess, freeBytes)) {
        fprintf(stderr, "the program's address space could not be capped\n");
        TerminateProcess(child.hProcess, 2);
        return 2;
    }
    printf("capped\n");
    fflush(stdout);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(child.hProcess, &code);
    return (int)code;
}
