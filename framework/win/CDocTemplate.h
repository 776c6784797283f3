// Ties a document class, a frame class and a view class to one resource id,
// whose string holds the document type's names, filter and extension.
#pragma once

#include "framework/core/CString.h"
#include "framework/win/CCmdTarget.h"

class CDocument;
class CFrameWnd;
struct CRuntimeClass;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                 CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    // Reads the document string; called when the template is added.
    virtual void LoadTemplate();
    BOOL GetDocString(CString& rString, DocStringIndex index) const;
    UINT GetResourceID() const { return m_nIDResource; }

    virtual CDocument* CreateNewDocument();
    // A new frame with its view for pDoc; null (reported) on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc,
                                    BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument);

    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual CDocument* GetOnlyDocument() const = 0;

    // What a New or an Open through the template came to.
    struct OpenResult {
        enum Outcome {
            opened,
            // The save question of the document before was cancelled, or
            // the save it asked for failed: nothing was done.
            cancelled,
            failed,  // and reported
        };
        Outcome outcome = failed;
        CDocument* pDocument = nullptr;  // when opened
    };
    // New when lpszPathName is null, Open otherwise.
    virtual OpenResult OpenDocument(const char* lpszPathName,
                                    BOOL bMakeVisible = TRUE) = 0;
    // The document, or null when it was cancelled or failed.
    CDocument* OpenDocumentFile(const char* lpszPathName,
                                BOOL bMakeVisible = TRUE) {
        return OpenDocument(lpszPathName, bMakeVisible).pDocument;
    }
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

protected:
    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
};
