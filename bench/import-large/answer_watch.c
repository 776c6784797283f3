/* Asks a window whether its program answers, over and over: a WM_NULL sent
 * with SendMessageTimeout, one line per answer with the wall-clock times
 * (Unix seconds) at which it was sent and answered. Ends when the window is
 * gone or STOPFILE exists.
 *
 * Usage: answer_watch HWND OUTFILE STOPFILE   (HWND in hexadecimal) */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static double now_unix(void) {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    return (double)(t - 116444736000000000ULL) / 1e7;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: answer_watch HWND OUTFILE STOPFILE\n");
        return 2;
    }
    HWND hwnd = (HWND)(ULONG_PTR)strtoul(argv[1], NULL, 16);
    FILE* out = fopen(argv[2], "w");
    if (!out) return 1;
    while (IsWindow(hwnd) && GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) {
        DWORD_PTR result;
        double sent = now_unix();
        if (!SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result)) break;
        fprintf(out, "%.4f %.4f\n", sent, now_unix());
        fflush(out);
        Sleep(2);
    }
    fclose(out);
    return 0;
}
