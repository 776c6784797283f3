/*
 * Keeps one pointer to the most recently constructed application object; the free functions go
 * through it and return null while none is registered.
 */
#include "framework/win/CAppServices.h"

namespace {
CAppServices* g_pCurrent = nullptr;
}

CAppServices* CAppServices::Current() { return g_pCurrent; }

CAppServices::CAppServices() { g_pCurrent = this; }

CAppServices::~CAppServices() {
    if (g_pCurrent == this) g_pCurrent = nullptr;
}

CPrinterChoice* AfxGetPrinterChoice() {
    return g_pCurrent ? &g_pCurrent->GetPrinterChoice() : nullptr;
}

CWnd* AfxGetMainWnd() {
    return g_pCurrent ? g_pCurrent->GetMainWnd() : nullptr;
}
