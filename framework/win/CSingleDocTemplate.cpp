#include "framework/win/CSingleDocTemplate.h"

#include "framework/win/AfxMessages.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CView.h"
#include "framework/win/CWinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource,
                                       CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

// The document and its frame, made at the first New or Open.
CDocument* CSingleDocTemplate::CreateFirstDocument(CFrameWnd*& pFrame) {
    CDocument* pDoc = CreateNewDocument();
    if (!pDoc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // While the frame is made, a view that fails must not take the
    // document with it.
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    pFrame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        delete pDoc;  // CreateNewFrame has reported it
        return nullptr;
    }
    return pDoc;
}

CDocTemplate::OpenResult CSingleDocTemplate::OpenDocument(
    const char* lpszPathName, BOOL bMakeVisible) {
    const OpenResult failed;
    CDocument* pDoc = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    if (pDoc) {
        if (!pDoc->SaveModified()) return {OpenResult::cancelled, nullptr};
        for (CView* view : pDoc->GetViews())
            if ((pFrame = view->GetParentFrame()))
                break;
    } else {
        pDoc = CreateFirstDocument(pFrame);
        if (!pDoc) return failed;
        bCreated = TRUE;
    }

    CWinApp* app = AfxGetApp();
    if (bCreated && app && !app->m_pMainWnd) app->m_pMainWnd = pFrame;

    if (!lpszPathName) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            if (bCreated) pFrame->DestroyWindow();
            return failed;
        }
    } else {
        BOOL bContentLost = FALSE;
        if (!pDoc->OnOpenDocument(lpszPathName, &bContentLost)) {
            if (bCreated) {
                pFrame->DestroyWindow();  // takes the document with it
            } else if (bContentLost) {
                // The load began and failed: the old content is gone, so
                // the document becomes a new, empty one, and its views
                // must not go on showing what it held.
                SetDefaultTitle(pDoc);
                pDoc->OnNewDocument();
                pDoc->UpdateAllViews(nullptr);
            }
            return failed;
        }
        pDoc->SetPathName(lpszPathName);
    }
    if (pFrame) InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return {OpenResult::opened, pDoc};
}
