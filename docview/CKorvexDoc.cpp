/*
 * Loading and saving go straight to m_shapes; a new document and DeleteContents both empty that
 * same array.
 */
#include "docview/CKorvexDoc.h"

IMPLEMENT_DYNCREATE(CKorvexDoc, CDocument)

BEGIN_MESSAGE_MAP(CKorvexDoc, CDocument)
END_MESSAGE_MAP()

void CKorvexDoc::Serialize(CArchive& ar) { m_shapes.Serialize(ar); }

BOOL CKorvexDoc::OnNewDocument() {
    // A refusal by the base class leaves before this function's own RemoveAll.
    if (!CDocument::OnNewDocument()) return FALSE;
    m_shapes.RemoveAll();
    return TRUE;
}

void CKorvexDoc::DeleteContents() { m_shapes.RemoveAll(); }
