/*
 * Keeps the document templates and passes file commands on to them. New and Open use the first
 * template alone, while saving, closing and unregistering walk the list in the order of adding.
 * The file dialogs draw their filter and default extension from the strings each template loaded
 * when it was added.
 */
#include "framework/win/CDocManager.h"

#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CFileDialog.h"
#include "framework/win/CRegistryProfile.h"

CDocManager::~CDocManager() = default;

// The strings are loaded before the template joins the list, because FileFilter and
// UnregisterShellFileTypes read them from there.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
    pTemplate->LoadTemplate();
    m_templates.emplace_back(pTemplate);
}

// A null pTemplate takes in every template; one lacking a filter name or extension is left out.
// With the name "Text" and the extension ".txt" the loop adds "Text|*.txt|", and the all-files
// entry then closes the list with its double bar.
CString CDocManager::FileFilter(CDocTemplate* pTemplate,
                                CString* pDefExt) const {
    CString filter;
    for (const auto& t : m_templates) {
        if (pTemplate && t.get() != pTemplate) continue;
        CString name, ext;
        if (!t->GetDocString(name, CDocTemplate::filterName) ||
            !t->GetDocString(ext, CDocTemplate::filterExt) || name.IsEmpty() ||
            ext.IsEmpty())
            continue;
        // The first usable template sets the default extension, and later ones find it filled. The
        // dot is dropped: ".txt" gives "txt".
        if (pDefExt && pDefExt->IsEmpty())
            *pDefExt = ext[0] == '.' ? ext.Mid(1) : ext;
        filter += name;
        filter += "|*";
        filter += ext;
        filter += "|";
    }
    CString all;
    AfxLoadString(AFX_IDS_ALLFILTER, all);
    filter += all;
    filter += "|*.*||";
    return filter;
}

// fileName changes only when the dialog ends with IDOK, so a cancelled prompt keeps the proposed
// name.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle,
                                   DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
    CString defExt;
    CString filter = FileFilter(pTemplate, &defExt);
    CFileDialog dlg(bOpenFileDialog, defExt, fileName, lFlags, filter);
    AfxLoadString(nIDSTitle, dlg.m_strTitle);
    if (dlg.DoModal() != IDOK) return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CDocManager::OnFileNew() {
    if (m_templates.empty()) return;
    m_templates.front()->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
    CString fileName;
    if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE,
                          OFN_HIDEREADONLY | OFN_FILEMUSTEXIST |
                              OFN_PATHMUSTEXIST,
                          TRUE, nullptr))
        return;
    OpenDocumentFile(fileName);
}

CDocTemplate::OpenResult CDocManager::OpenDocument(const char* lpszFileName) {
    if (m_templates.empty()) return CDocTemplate::OpenResult();
    return m_templates.front()->OpenDocument(lpszFileName);
}

// Stops at the first template that refuses; documents of earlier templates may already have been
// saved by then.
BOOL CDocManager::SaveAllModified() {
    for (const auto& t : m_templates)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
    for (const auto& t : m_templates) t->CloseAllDocuments(bEndSession);
}

// Each template's document type under HKEY_CLASSES_ROOT, and its extension
// only when that names the type or nothing.
void CDocManager::UnregisterShellFileTypes() {
    for (const auto& t : m_templates) {
        CString typeId, ext;
        t->GetDocString(typeId, CDocTemplate::regFileTypeId);
        t->GetDocString(ext, CDocTemplate::filterExt);
        // Without a type id there is no owner to compare the extension with, so both keys stay.
        if (typeId.IsEmpty()) continue;
        if (CRegistryProfile::KeyExists(HKEY_CLASSES_ROOT, typeId))
            CRegistryProfile::DeleteKeyTree(HKEY_CLASSES_ROOT, typeId);
        if (ext.IsEmpty() || !CRegistryProfile::KeyExists(HKEY_CLASSES_ROOT, ext))
            continue;
        CString owner = CRegistryProfile::DefaultValue(HKEY_CLASSES_ROOT, ext);
        if (owner.IsEmpty() || owner.CompareNoCase(typeId) == 0)
            CRegistryProfile::DeleteKeyTree(HKEY_CLASSES_ROOT, ext);
    }
}
