/*
 * Creates documents and frames from runtime classes and links them through one resource id.
 * LoadTemplate has to run before GetDocString can find a field, and SetDefaultTitle depends on
 * that too. Saving and closing act on the single document that a derived class reports through
 * GetOnlyDocument.
 */
#include "framework/win/CDocTemplate.h"

#include "framework/logic/CommandString.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                           CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
    // Loads only while the string is empty, so a repeated call keeps what is there.
    if (m_strDocStrings.IsEmpty()) AfxLoadString(m_nIDResource, m_strDocStrings);
}

// The index counts fields from 0: filterName is field 3 and filterExt field 4, so the enum's order
// must match the resource string.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    return NewlineField(m_strDocStrings, index, rString) ? TRUE : FALSE;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* obj = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* pDoc = dynamic_cast<CDocument*>(obj);
    // The cast also fails for an object of an unrelated class, which is deleted here since nobody
    // else holds it.
    if (!pDoc) {
        delete obj;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*) {
    CObject* obj = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* pFrame = dynamic_cast<CFrameWnd*>(obj);
    if (!pFrame) {
        delete obj;
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The context carries the document and view class into LoadFrame, where the frame can build
    // its view.
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    // On failure the frame has already deleted itself with its window.
    if (!pFrame->LoadFrame(m_nIDResource,
                           WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr,
                           &context)) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc,
                                      BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    // A missing or empty docName field falls back to the untitled string.
    if (!GetDocString(title, docName) || title.IsEmpty())
        AfxLoadString(AFX_IDS_UNTITLED, title);
    pDocument->SetTitle(title);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    // The link is cleared only if it still points here, so a document taken over by another
    // template keeps its new one.
    if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::SaveAllModified() {
    CDocument* pDoc = GetOnlyDocument();
    // Having no document counts as success.
    return !pDoc || pDoc->SaveModified();
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    if (CDocument* pDoc = GetOnlyDocument()) pDoc->OnCloseDocument();
}
