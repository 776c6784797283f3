/* A small window program that the harness's own end-to-end test drives:
 * an edit box, an "Add" button that copies the edit's text into a list box,
 * and a red square painted at the client origin. On close it stores the
 * last text under HKCU\Software\korvex-e2e\Echo "LastText" and exits with
 * the number of list items. */
/* Plain C, so the framework's C++ handle owners can't be used: handles are released by hand. */
#include <windows.h>

#define IDC_ECHO_EDIT 100
#define IDC_ECHO_LIST 200
#define IDC_ECHO_ADD 1

static HWND g_edit;
static HWND g_list;

static void saveLastText(void)
{
    char text[256] = "";
    HKEY key;
    GetWindowTextA(g_edit, text, sizeof text);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\korvex-e2e\\Echo", 0, NULL, 0, KEY_WRITE, NULL, &key, NULL)
        == ERROR_SUCCESS) {
        RegSetValueExA(key, "LastText", 0, REG_SZ, (const BYTE*)text, (DWORD)lstrlenA(text) + 1);
        RegCloseKey(key);
    }
}

static void onCreate(HWND hwnd)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    g_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                             80, 10, 200, 24, hwnd, (HMENU)IDC_ECHO_EDIT, instance, NULL);
    CreateWindowExA(0, "BUTTON", "Add", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                    290, 10, 80, 24, hwnd, (HMENU)IDC_ECHO_ADD, instance, NULL);
    g_list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL,
                             80, 44, 290, 150, hwnd, (HMENU)IDC_ECHO_LIST, instance, NULL);
    SetFocus(g_edit);
}

static void addEditText(void)
{
    char text[256] = "";
    GetWindowTextA(g_edit, text, sizeof text);
    SendMessageA(g_list, LB_ADDSTRING, 0, (LPARAM)text);
}

static LRESULT CALLBACK echoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        onCreate(hwnd);
        return 0;
    case WM_SETFOCUS:
        SetFocus(g_edit);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_ECHO_ADD)
            addEditText();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT square = {0, 0, 60, 60};
        FillRect(dc, &square, red);
        DeleteObject(red);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_CLOSE:
        saveLastText();
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage((int)SendMessageA(g_list, LB_GETCOUNT, 0, 0));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

/* The title is the whole command line, without the quotes that keep it one argument. */
static void titleFromCommandLine(const char* commandLine, char* title, int size)
{
    int length = lstrlenA(commandLine);
    if (length >= 2 && commandLine[0] == '"' && commandLine[length - 1] == '"') {
        ++commandLine;
        length -= 2;
    }
    if (length == 0) {
        lstrcpynA(title, "Echo - korvex e2e", size);
        return;
    }
    lstrcpynA(title, commandLine, length + 1 < size ? length + 1 : size);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    WNDCLASSA wc = {0};
    HWND hwnd;
    MSG msg;
    char title[256];
    (void)previous;
    titleFromCommandLine(commandLine, title, sizeof title);
    wc.lpfnWndProc = echoProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "KorvexEchoWindow";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, wc.lpszClassName, title,
                           WS_OVERLAPPEDWINDOW, 100, 100, 420, 260, NULL, NULL, instance, NULL);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (!IsDialogMessageA(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return (int)msg.wParam;
}
