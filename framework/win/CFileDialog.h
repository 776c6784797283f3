// The system's file Open and Save As dialogs. The filter is given as
// "Name|pattern|Name|pattern||".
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
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter;  // NUL-separated, as the system wants it
    char m_szFileName[MAX_PATH * 4] = {};
    CWnd* m_pParentWnd;
};
