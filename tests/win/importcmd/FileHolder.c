/* korvex_file_holder PATH: opens PATH for reading without sharing it, as
 * another program that holds a file open does, prints "held" and keeps the
 * file open until it is ended, however long the test takes. For the
 * end-to-end tests of File > Import... on a file that cannot be opened.
 * Exit code 1 if the file could not be opened. */
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: korvex_file_holder PATH\n");
        return 2;
    }
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "korvex_file_holder: cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    for (;;)
        Sleep(INFINITE);
}
