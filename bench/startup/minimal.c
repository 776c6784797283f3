/* The yardstick for korvex's start-up time: the least a Win32 program does
 * to show a painted main window with a menu. */
#include <windows.h>

static LRESULT CALLBACK minimalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        /* BeginPaint validates the update region; without it Windows would keep generating
           WM_PAINT. */
        HDC dc = BeginPaint(hwnd, &paint);
        MoveToEx(dc, 10, 10, NULL);
        LineTo(dc, 200, 120);
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    /* Closing the window arrives here as WM_CLOSE; the default handling destroys the window, which
       brings the WM_DESTROY above. */
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    WNDCLASSA wc = {0};
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    HWND hwnd;
    MSG msg;
    (void)previous;
    (void)commandLine;
    AppendMenuA(file, MF_STRING, 57665, "E&xit");
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)file, "&File");
    wc.lpfnWndProc = minimalProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    /* A system colour is passed as its index plus one, so that index 0 differs from a null brush. */
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "KorvexMinimal";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, wc.lpszClassName, "Untitled - minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, menu, instance, NULL);
    ShowWindow(hwnd, show);
    /* Sends WM_PAINT straight to minimalProc, so the lines are drawn before the message loop
       starts. */
    UpdateWindow(hwnd);
    /* Ends on WM_QUIT (0) and also on an error (-1), which a plain non-zero test would take for a
       message. */
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
