// The program's command line decoded: which shell command to run, the
// document, and the printer for "/pt".
#pragma once

#include <vector>

#include "framework/core/CString.h"

class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing = -1,
    };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument: a switch's name without "/" or "-" when bFlag, else a
    // plain argument; bLast after the last one.
    virtual void ParseParam(const char* pszParam, bool bFlag, bool bLast);

    // Splits a command line (without the program's name) into arguments the
    // way the C runtime of Windows does: blanks separate, double quotes
    // group, "" inside quotes is a quote, backslashes escape a quote only
    // when they stand right before it.
    static std::vector<CString> SplitArguments(const char* lpszCmdLine);

    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    void ParseSwitch(const char* pszParam);
    void ParsePlain(const char* pszParam);
    // Set once "pt" was read: later plain arguments name the printer.
    bool m_bPrinterFollows = false;
};
