#include "framework/win/CRecentFileList.h"

#include <windows.h>
#include <commdlg.h>

#include "framework/logic/RecentFileName.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CRegistryProfile.h"

CRecentFileList::CRecentFileList(UINT nStart, const char* lpszSection,
                                 const char* lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_arrNames(nSize),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nSize(nSize),
      m_nMaxDisplayLength(nMaxDispLen) {}

// The entries above the place the path frees move down one: its own place
// when it is listed, else the first empty one, else the last, whose entry
// drops out. Every other entry keeps its place.
void CRecentFileList::Add(const char* lpszPathName) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(lpszPathName, MAX_PATH, full, nullptr);
    CString path = (n > 0 && n < MAX_PATH) ? CString(full) : CString(lpszPathName);
    int freed = Find(path);
    if (freed < 0) freed = Find("");
    if (freed < 0) freed = m_nSize - 1;
    for (int i = freed; i > 0; --i) m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize) return;
    for (int i = nIndex; i + 1 < m_nSize; ++i) m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

int CRecentFileList::Find(const char* lpszPathName) const {
    CString wanted(lpszPathName);
    for (int i = 0; i < m_nSize; ++i)
        if (m_arrNames[i].IsEmpty() ? wanted.IsEmpty()
                                    : m_arrNames[i].CompareNoCase(wanted) == 0)
            return i;
    return -1;
}

// Each entry is read into its own place: a missing value leaves its place
// empty, and the entries after it stay where they are.
// The section's key is opened once for all entries: each opening is a
// chain of keys, and the list is read on the way to the first paint.
void CRecentFileList::ReadList(const CRegistryProfile& profile) {
    RegistryKey section = profile.OpenSectionKey(m_strSectionName);
    for (int i = 0; i < m_nSize; ++i)
        m_arrNames[i] = CRegistryProfile::QueryString(section.Get(), EntryName(i), "");
}

void CRecentFileList::WriteList(CRegistryProfile& profile) {
    profile.DeleteSection(m_strSectionName);
    for (int i = 0; i < m_nSize; ++i)
        if (!m_arrNames[i].IsEmpty())
            profile.WriteString(m_strSectionName, EntryName(i), m_arrNames[i]);
}

CString CRecentFileList::EntryName(int nIndex) const {
    CString entry;
    entry.Format(m_strEntryFormat, nIndex + 1);
    return entry;
}

// The file's title as the shell shows it (the document's title too).
static CString FileTitle(const CString& path) {
    char title[MAX_PATH];
    if (GetFileTitleA(path, title, MAX_PATH) == 0) return CString(title);
    return path.Mid(path.ReverseFind('\\') + 1);
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex,
                                     const char* lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
    const CString& path = m_arrNames[nIndex];
    if (path.IsEmpty()) return FALSE;
    strName = RecentFileDisplayName(path, FileTitle(path),
                                    CString(lpszCurDir, nCurDir),
                                    m_nMaxDisplayLength, bAtLeastName != FALSE);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    HMENU menu = pCmdUI->m_pMenu;
    if (!menu) return;
    if (!m_bPlaceholderKnown) {
        char text[256] = "";
        GetMenuStringA(menu, pCmdUI->m_nIndex, text, sizeof text, MF_BYPOSITION);
        m_strPlaceholder = text;
        m_bPlaceholderKnown = true;
    }
    for (int i = 0; i < m_nSize; ++i)
        DeleteMenu(menu, m_nStart + i, MF_BYCOMMAND);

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
    if (position == pCmdUI->m_nIndex)  // empty: the grayed placeholder
        InsertMenuA(menu, position++, MF_BYPOSITION | MF_STRING | MF_GRAYED,
                    m_nStart, m_strPlaceholder);
    pCmdUI->m_nIndex = position - 1;
    pCmdUI->m_nIndexMax = GetMenuItemCount(menu);
    pCmdUI->m_bEnableChanged = TRUE;
}
