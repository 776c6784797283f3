#include "framework/win/CFileDialog.h"

#include <dlgs.h>

#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CAppServices.h"
#include "framework/win/CWnd.h"

namespace {

const char kDialogObject[] = "korvex.CFileDialog";

CString TextOf(HWND control) {
    CString text;
    int n = GetWindowTextLengthA(control);
    if (n > 0) {
        GetWindowTextA(control, text.GetBufferSetLength(n), n + 1);
    }
    return text;
}

// The file-name box: a combo box in newer dialogs, an edit in older ones.
HWND FileNameControl(HWND dialog) {
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? combo : GetDlgItem(dialog, edt1);
}

bool HasExtension(const CString& path) {
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (path[i] == '.') return true;
        if (path[i] == '\\' || path[i] == '/') return false;
    }
    return false;
}

bool IsAbsolute(const CString& name) {
    return (name.GetLength() >= 2 && name[1] == ':') ||
           (name.GetLength() >= 1 && (name[0] == '\\' || name[0] == '/'));
}

void ShowInvalidPath(const CString& path) {
    CString text;
    AfxFormatString1(text, AFX_IDP_FILE_BAD_PATH, path);
    AfxMessageBox(text, MB_ICONEXCLAMATION, AFX_IDP_FILE_BAD_PATH);
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt,
                         const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt),
      m_strFilter(lpszFilter),
      m_pParentWnd(pParentWnd) {
    m_strFilter.Replace('|', '\0');
    if (lpszFileName) lstrcpynA(m_szFileName, lpszFileName, sizeof m_szFileName);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpfnHook = HookProc;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
}

INT_PTR CFileDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner)
        if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
    m_ofn.hwndOwner = owner;
    m_ofn.hInstance = GetModuleHandleA(nullptr);
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_strFilter.GetString();
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    m_ofn.lpstrTitle = m_strTitle.IsEmpty() ? nullptr : m_strTitle.GetString();
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn)
                                : GetSaveFileNameA(&m_ofn);
    if (!ok) return IDCANCEL;
    // Checked again: a name chosen some other way than typed.
    if (lstrlenA(m_szFileName) >= MAX_PATH) {
        ShowInvalidPath(m_szFileName);
        m_szFileName[0] = '\0';
        return IDCANCEL;
    }
    return IDOK;
}

// The hook's dialog is a child of the system's; the system's own gets the
// OK button's command, so that is where the name is checked.
UINT_PTR CALLBACK CFileDialog::HookProc(HWND hdlg, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return 0;
    auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
    auto* self = reinterpret_cast<CFileDialog*>(ofn->lCustData);
    HWND dialog = GetParent(hdlg);
    SetPropA(dialog, kDialogObject, self);
    self->m_pfnDialogProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DialogProc)));
    return TRUE;
}

LRESULT CALLBACK CFileDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CFileDialog*>(GetPropA(hwnd, kDialogObject));
    WNDPROC original = self->m_pfnDialogProc;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && !self->AcceptTypedName(hwnd))
        return 0;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropA(hwnd, kDialogObject);
    }
    return CallWindowProcA(original, hwnd, message, wParam, lParam);
}

// The full path the dialog makes of the typed name: relative to the folder
// shown, with the default extension when the name has none.
CString CFileDialog::FullTypedName(HWND dialog) const {
    CString name = TextOf(FileNameControl(dialog));
    name.Trim();
    if (name.IsEmpty()) return name;
    CString path = name;
    if (!IsAbsolute(name)) {
        char folder[MAX_PATH * 2] = "";
        SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
        path = folder;
        if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += '\\';
        path += name;
    } else if (name[0] == '\\' && (name.GetLength() < 2 || name[1] != '\\')) {
        char folder[MAX_PATH * 2] = "";
        SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
        path = CString(folder).Left(2) + name;  // the folder's drive
    }
    return path;
}

bool CFileDialog::AcceptTypedName(HWND dialog) {
    CString path = FullTypedName(dialog);
    // A filter or a list of names is the dialog's own business.
    if (path.IsEmpty() || path.Find('*') >= 0 || path.Find('?') >= 0 || path.Find('"') >= 0)
        return true;
    bool addExtension = !m_strDefExt.IsEmpty() && !HasExtension(path);
    CString withExtension = addExtension ? path + "." + m_strDefExt : path;
    if (withExtension.GetLength() >= MAX_PATH) {
        ShowInvalidPath(withExtension);
        return false;
    }
    // A name that exists only with the default extension gets it in the
    // box, so the dialog's own check that the file exists looks for that.
    if (m_bOpenFileDialog && addExtension &&
        GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesA(withExtension) != INVALID_FILE_ATTRIBUTES) {
        CString typed = TextOf(FileNameControl(dialog));
        typed.Trim();
        SetWindowTextA(FileNameControl(dialog), typed + "." + m_strDefExt);
    }
    return true;
}
