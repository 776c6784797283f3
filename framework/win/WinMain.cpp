// The program's entry point: everything happens in the framework's
// AfxWinMain, on the one application object.
#include <windows.h>

#include "framework/win/CWinApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine,
                   int nCmdShow) {
    return AfxWinMain(hInstance, lpCmdLine, nCmdShow);
}
