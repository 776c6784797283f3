#include "framework/win/CRecentFileList.h"

#include <windows.h>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CWinApp.h"

CRecentFileList::CRecentFileList(UINT nStart, const char* lpszSection,
                                 const char* lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_arrNames(nSize),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nSize(nSize),
      m_nMaxDisplayLength(nMaxDispLen) {}

void CRecentFileList::Add(const char* lpszPathName) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(lpszPathName, MAX_PATH, full, nullptr);
    CString path = (n > 0 && n < MAX_PATH) ? CString(full) : CString(lpszPathName);
    int found = m_nSize - 1;  // the last one drops out when not found
    for (int i = 0; i < m_nSize; ++i)
        if (m_arrNames[i].CompareNoCase(path) == 0) {
            found = i;
            break;
        }
    for (int i = found; i > 0; --i) m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize) return;
    for (int i = nIndex; i + 1 < m_nSize; ++i) m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    int next = 0;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        CString path = app->GetProfileString(m_strSectionName, entry, "");
        if (!path.IsEmpty()) m_arrNames[next++] = path;
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    int number = 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].IsEmpty()) continue;
        CString entry;
        entry.Format(m_strEntryFormat, number++);
        app->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}

// Shortens a path to nMaxLength characters by putting "..." in place of
// directories after the root, keeping as many trailing ones as fit; never
// shorter than the file name when bAtLeastName.
static CString AbbreviatePath(const CString& path, int nMaxLength,
                              BOOL bAtLeastName) {
    if (path.GetLength() <= nMaxLength) return path;
    int nameStart = path.ReverseFind('\\') + 1;
    CString name = path.Mid(nameStart);
    int rootEnd = path.Find('\\');
    if (path.Left(2) == "\\\\") {  // \\server\share\...
        rootEnd = path.Find('\\', 2);
        if (rootEnd >= 0) rootEnd = path.Find('\\', rootEnd + 1);
    }
    if (rootEnd < 0 || rootEnd + 1 >= nameStart)
        return bAtLeastName || name.GetLength() <= nMaxLength ? name : CString();
    CString root = path.Left(rootEnd + 1);
    for (int cut = path.Find('\\', rootEnd + 1); cut >= 0 && cut < nameStart;
         cut = path.Find('\\', cut + 1)) {
        CString candidate = root + "..." + path.Mid(cut);
        if (candidate.GetLength() <= nMaxLength) return candidate;
    }
    return bAtLeastName || name.GetLength() <= nMaxLength ? name : CString();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex,
                                     const char* lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
    const CString& path = m_arrNames[nIndex];
    if (path.IsEmpty()) return FALSE;
    int nameStart = path.ReverseFind('\\') + 1;
    CString dir = path.Left(nameStart);
    CString cur(lpszCurDir, nCurDir);
    if (!cur.IsEmpty() && cur[cur.GetLength() - 1] != '\\') cur += '\\';
    if (dir.CompareNoCase(cur) == 0)
        strName = path.Mid(nameStart);
    else
        strName = AbbreviatePath(path, m_nMaxDisplayLength, bAtLeastName);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    HMENU menu = pCmdUI->m_pMenu;
    if (!menu) return;
    char placeholder[128] = "";
    GetMenuStringA(menu, pCmdUI->m_nIndex, placeholder, sizeof placeholder,
                   MF_BYPOSITION);
    static CString s_placeholder;
    bool empty = true;
    for (const CString& name : m_arrNames) empty = empty && name.IsEmpty();
    if (s_placeholder.IsEmpty() && placeholder[0] && placeholder[0] != '&')
        s_placeholder = placeholder;

    for (int i = 0; i < m_nSize; ++i)
        DeleteMenu(menu, m_nStart + i, MF_BYCOMMAND);

    if (empty) {
        InsertMenuA(menu, pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED,
                    m_nStart, s_placeholder);
        pCmdUI->m_nIndexMax = GetMenuItemCount(menu);
        pCmdUI->m_bEnableChanged = TRUE;
        return;
    }
    char cur[MAX_PATH] = "";
    int nCur = static_cast<int>(GetCurrentDirectoryA(MAX_PATH, cur));
    if (nCur >= MAX_PATH) nCur = 0;
    UINT position = pCmdUI->m_nIndex;
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        if (!GetDisplayName(name, i, cur, nCur)) continue;
        name.Replace("&", "&&");
        CString text;
        text.Format("&%d ", i + 1);
        text += name;
        InsertMenuA(menu, position++, MF_BYPOSITION | MF_STRING, m_nStart + i,
                    text);
    }
    pCmdUI->m_nIndex = position - 1;
    pCmdUI->m_nIndexMax = GetMenuItemCount(menu);
    pCmdUI->m_bEnableChanged = TRUE;
}
