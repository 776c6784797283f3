// The system's file Open and Save As dialogs. The filter is given as
// "Name|pattern|Name|pattern||".
//
// A name longer than the program's ANSI file calls take (MAX_PATH) is
// refused before the system's dialog handles it: Wine's dialog copies the
// typed path into a buffer of its own of MAX_PATH characters, whatever
// buffer the caller gives, so the dialog's OK is checked first (the dialog
// is subclassed from its hook) and a name too long gets the framework's
// message for an invalid path while the dialog stays up. A name typed
// without an extension gets the default extension if the dialog would
// otherwise not find it, as it does on Windows.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "framework/core/CString.h"

class CWnd;

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr,
                const char* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual ~CFileDialog() = default;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_szFileName; }

    OPENFILENAMEA m_ofn = {};
    CString m_strTitle;  // the dialog's caption (empty: the system's)

private:
    static UINT_PTR CALLBACK HookProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the dialog may go on with the name typed into it; shows the
    // message when not.
    bool AcceptTypedName(HWND dialog);
    CString FullTypedName(HWND dialog) const;

    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter;  // NUL-separated, as the system wants it
    // Far more than MAX_PATH, so that what comes back is never cut.
    char m_szFileName[32768] = {};
    CWnd* m_pParentWnd;
    WNDPROC m_pfnDialogProc = nullptr;
};
