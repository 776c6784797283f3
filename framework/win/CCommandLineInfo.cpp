/*
 * Turns command-line arguments into a shell command and the names it needs. SplitArguments cuts
 * the line into strings; ParseParam then takes them one at a time, in order, because the meaning
 * of a plain argument depends on what came before it. Unknown switches are ignored.
 */
#include "framework/win/CCommandLineInfo.h"

#include <cstring>
#include <strings.h>

void CCommandLineInfo::ParseParam(const char* pszParam, bool bFlag,
                                  bool bLast) {
    if (bFlag)
        ParseSwitch(pszParam);
    else
        ParsePlain(pszParam);
    // Decided only at the end, so a print or DDE switch wins over opening: a lone "a.txt" gives
    // FileOpen, while "p" with "a.txt" stays FilePrint.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

// "p", "pt" and "dde" are matched with case; the rest without.
void CCommandLineInfo::ParseSwitch(const char* p) {
    if (std::strcmp(p, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
        m_bPrinterFollows = true;
    } else if (std::strcmp(p, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (strcasecmp(p, "Unregister") == 0 ||
               strcasecmp(p, "Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (std::strcmp(p, "dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (strcasecmp(p, "Embedding") == 0) {
        m_bShowSplash = false;
        m_bRunEmbedded = true;
    } else if (strcasecmp(p, "Automation") == 0) {
        m_bShowSplash = false;
        m_bRunAutomated = true;
    }
}

void CCommandLineInfo::ParsePlain(const char* p) {
    // Fills the first empty name. After "pt", four plain arguments become file, printer, driver
    // and port; without it, those after the file are dropped.
    if (m_strFileName.IsEmpty())
        m_strFileName = p;
    else if (!m_bPrinterFollows)
        return;
    else if (m_strPrinterName.IsEmpty())
        m_strPrinterName = p;
    else if (m_strDriverName.IsEmpty())
        m_strDriverName = p;
    else if (m_strPortName.IsEmpty())
        m_strPortName = p;
}

std::vector<CString> CCommandLineInfo::SplitArguments(const char* lpszCmdLine) {
    std::vector<CString> args;
    const char* p = lpszCmdLine ? lpszCmdLine : "";
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        CString arg;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            int backslashes = 0;
            while (*p == '\\') {
                ++backslashes;
                ++p;
            }
            if (*p == '"') {
                // 2n backslashes + quote: n backslashes, the quote groups;
                // 2n+1: n backslashes and a literal quote.
                for (int i = 0; i < backslashes / 2; ++i) arg += '\\';
                if (backslashes % 2) {
                    // Inside quotes, a doubled quote adds one quote and the group stays open.
                    arg += '"';
                } else if (quoted && p[1] == '"') {
                    arg += '"';
                    ++p;
                } else {
                    quoted = !quoted;
                }
                ++p;
            } else {
                for (int i = 0; i < backslashes; ++i) arg += '\\';
                // Tested again because the backslashes may have led up to a blank or the end of
                // the line.
                if (*p && (quoted || (*p != ' ' && *p != '\t'))) arg += *p++;
            }
        }
        // An empty pair of quotes still yields an empty argument.
        args.push_back(arg);
    }
    return args;
}
