// A template of at most one document: New and Open re-initialise that same
// document inside the same frame and view.
#pragma once

#include "framework/win/CDocTemplate.h"

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* GetOnlyDocument() const override { return m_pOnlyDoc; }
    // New and Open re-initialise the one document in its frame.
    OpenResult OpenDocument(const char* lpszPathName,
                            BOOL bMakeVisible = TRUE) override;

private:
    CDocument* m_pOnlyDoc = nullptr;
    CDocument* CreateFirstDocument(CFrameWnd*& pFrame);
};
