// What the framework's windows and dialogs need of the application without
// knowing its class: its message box, captioned with its name, and its main
// window. The application object provides them and registers itself while
// it lives, so that the classes below it need not include it.
#pragma once

#include <windows.h>

class CPrinterChoice;
class CWnd;

class CAppServices {
public:
    // The one registered now (the application object alive), or null.
    static CAppServices* Current();

    virtual int DoMessageBox(const char* lpszPrompt, UINT nType,
                             UINT nIDPrompt) = 0;
    virtual CWnd* GetMainWnd() const = 0;
    // The name that captions the application's windows and message boxes.
    virtual const char* GetAppName() const = 0;
    // The printer the application prints on (the print dialog's choice).
    virtual CPrinterChoice& GetPrinterChoice() = 0;

    CAppServices(const CAppServices&) = delete;
    CAppServices& operator=(const CAppServices&) = delete;

protected:
    CAppServices();
    virtual ~CAppServices();
};

// The main window of the application, or null.
CWnd* AfxGetMainWnd();
// The application's printer choice, or null without an application.
CPrinterChoice* AfxGetPrinterChoice();
