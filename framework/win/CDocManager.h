// Owns the document templates and the file dialogs that pick documents.
#pragma once

#include <memory>
#include <vector>

#include "framework/core/CString.h"
#include "framework/win/CDocTemplate.h"

class CDocument;

class CDocManager {
public:
    CDocManager() = default;
    ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    void AddDocTemplate(CDocTemplate* pTemplate);  // takes ownership
    const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const {
        return m_templates;
    }

    // The Open or Save As dialog with every template's type and "All Files";
    // fileName in: the proposed name; out: the chosen path.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                          BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    // The filter string for those dialogs ("Name|*.ext|...||").
    CString FileFilter(CDocTemplate* pTemplate, CString* pDefExt) const;

    void OnFileNew();
    void OnFileOpen();
    // Through the first template; failed without one.
    CDocTemplate::OpenResult OpenDocument(const char* lpszFileName);
    CDocument* OpenDocumentFile(const char* lpszFileName) {
        return OpenDocument(lpszFileName).pDocument;
    }
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    // Removes the shell registration of the templates' document types.
    void UnregisterShellFileTypes();

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};
