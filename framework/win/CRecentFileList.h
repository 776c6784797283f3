// The most recently used documents: full paths, most recent first, read
// from and written to one profile section, shown in the File menu in place
// of its first entry's placeholder item.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/core/CString.h"

class CCmdUI;
class CRegistryProfile;

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char* lpszSection,
                    const char* lpszEntryFormat, int nSize,
                    int nMaxDispLen = 30);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }

    // Puts the path first; the entries before its old place (or before
    // the first empty place, or all when the list is full) move down one,
    // and with a full list the last one drops out.
    virtual void Add(const char* lpszPathName);
    // Removes entry nIndex (nothing when out of range); later ones move up.
    virtual void Remove(int nIndex);
    // The index of a path in the list (compared without case), or -1; ""
    // finds the first empty place.
    int Find(const char* lpszPathName) const;
    // From and to the list's section of the profile: entry n+1 (File1 for
    // the first) holds place n, and an empty place has no value.
    virtual void ReadList(const CRegistryProfile& profile);
    virtual void WriteList(CRegistryProfile& profile);
    // The menu text of entry nIndex, without its "&n " prefix; FALSE for an
    // empty entry. lpszCurDir: the current directory, with its length.
    virtual BOOL GetDisplayName(CString& strName, int nIndex,
                                const char* lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    // Replaces the placeholder item (pCmdUI) by one item per entry, "&1 "
    // onward; with an empty list the placeholder comes back, grayed.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

protected:
    // The profile's value name of place nIndex.
    CString EntryName(int nIndex) const;

    std::vector<CString> m_arrNames;  // m_nSize entries; empty ones are ""
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nSize;
    int m_nMaxDisplayLength;
    // The menu's own text for the first entry's item, shown while the
    // list is empty; taken from the menu the first time it is updated.
    CString m_strPlaceholder;
    bool m_bPlaceholderKnown = false;
};
