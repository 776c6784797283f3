/* Ends the user's session for one top-level window as Windows does at
 * logoff: sends it WM_QUERYENDSESSION, then WM_ENDSESSION with the answer
 * (TRUE: the session ends now; FALSE: it goes on after all).
 *
 *   korvex_end_session TITLE
 *
 * Prints "query 1" or "query 0" with the window's answer. Exits with 0 when
 * the window let the session end, 1 when it refused, 2 when no visible
 * window has that title. The sends wait as long as the window takes, so a
 * save question it asks can be answered meanwhile. */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv)
{
    HWND window;
    LRESULT mayEnd;
    if (argc != 2) {
        fprintf(stderr, "usage: korvex_end_session TITLE\n");
        return 2;
    }
    window = FindWindowA(NULL, argv[1]);
    if (!window || !IsWindowVisible(window)) {
        fprintf(stderr, "no window titled \"%s\"\n", argv[1]);
        return 2;
    }
    mayEnd = SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    printf("query %d\n", mayEnd ? 1 : 0);
    fflush(stdout);
    SendMessageA(window, WM_ENDSESSION, mayEnd ? TRUE : FALSE, ENDSESSION_LOGOFF);
    return mayEnd ? 0 : 1;
}
