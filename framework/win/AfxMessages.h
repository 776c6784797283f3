// The framework's message boxes and string resources. Every box is captioned
// with the application's name and goes through the application's
// DoMessageBox (CAppServices).
#pragma once

#include <windows.h>

#include "framework/core/CException.h"
#include "framework/core/CString.h"
#include "framework/res/FrameworkIds.h"

// The module whose resources the framework loads (the program's exe).
HINSTANCE AfxGetResourceHandle();

// Loads string nID; FALSE (and an empty string) when it is missing.
BOOL AfxLoadString(UINT nID, CString& out);
// The string nID with "%1" (and "%2") replaced.
void AfxFormatString1(CString& out, UINT nID, const char* lpsz1);
void AfxFormatString2(CString& out, UINT nID, const char* lpsz1,
                      const char* lpsz2);

int AfxMessageBox(const char* lpszText, UINT nType = MB_OK,
                  UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));

// The text that reports exception e; nIDDefault when it has none of its own.
CString AfxExceptionMessage(const CException& e, UINT nIDDefault);
// Shows that text in the framework's message box.
void AfxReportException(const CException& e, UINT nIDDefault);
