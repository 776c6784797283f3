/* korvex_file_holder PATH [SECONDS]: opens PATH for reading without sharing
 * it, as another program that holds a file open does, prints "held" and keeps
 * the file open until it is ended (or SECONDS pass; default 120). For the
 * end-to-end tests of File > Import... on a file that cannot be opened.
 * Exit code 0 after the time is up, 1 if the file could not be opened. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: korvex_file_holder PATH [SECONDS]\n");
        return 2;
    }
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "korvex_file_holder: cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    Sleep((DWORD)(argc > 2 ? atoi(argv[2]) : 120) * 1000);
    CloseHandle(file);
    return 0;
}
