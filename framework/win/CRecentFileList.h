// The most recently used documents: full paths, most recent first, read
// from and written to one profile section, shown in the File menu in place
// of its first entry's placeholder item.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/core/CString.h"

class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char* lpszSection,
                    const char* lpszEntryFormat, int nSize,
                    int nMaxDispLen = 30);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }

    // Puts the path first; a path already listed moves up; the last entry
    // drops out when the list is full.
    virtual void Add(const char* lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    virtual void WriteList();
    // The menu text of entry nIndex, without its "&n " prefix; FALSE for an
    // empty entry. lpszCurDir: the current directory, with its length.
    virtual BOOL GetDisplayName(CString& strName, int nIndex,
                                const char* lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    // Replaces the placeholder item (pCmdUI) by one item per entry.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

protected:
    std::vector<CString> m_arrNames;  // m_nSize entries; empty ones are ""
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nSize;
    int m_nMaxDisplayLength;
};
