#include "docview/CKorvexView.h"

#include "docview/CKorvexDoc.h"
#include "docview/CVisibleStatusDialog.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/CDC.h"
#include "framework/win/CFileDialog.h"
#include "framework/win/CWaitCursor.h"
#include "import/ImportShapeText.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(CKorvexView, CView)

BEGIN_MESSAGE_MAP(CKorvexView, CView)
    ON_COMMAND(ID_FILE_IMPORT, OnFileImport)
    ON_COMMAND(ID_VIEW_SHAPES, OnViewShapes)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CKorvexDoc* CKorvexView::GetDocument() const {
    return static_cast<CKorvexDoc*>(m_pDocument);
}

BOOL CKorvexView::PreCreateWindow(CREATESTRUCTA& cs) {
    return CView::PreCreateWindow(cs);
}

// Each visible shape: a move to its first point, a line to each further
// one.
void CKorvexView::OnDraw(CDC* pDC) {
    CKorvexDoc* pDoc = GetDocument();
    if (!pDoc) return;
    const CShapeArray& shapes = pDoc->m_shapes;
    for (int s = 0; s < shapes.GetSize(); ++s) {
        const CShape& shape = shapes.ElementAt(s);
        if (!shape.m_visible || shape.GetSize() == 0) continue;
        const CPoint3D* points = shape.GetData();
        pDC->MoveTo(points[0].x, points[0].y);
        for (int p = 1; p < shape.GetSize(); ++p) pDC->LineTo(points[p].x, points[p].y);
    }
}

BOOL CKorvexView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CKorvexView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CKorvexView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Reads the chosen text file into new shapes first; only when that worked do
// they replace the document's. A file that can't be opened or read, or
// memory running out, leaves the document as it was; the error travels to
// the command dispatch, which reports it.
void CKorvexView::OnFileImport() {
    CFileDialog dlg(TRUE, "dat", "*.dat",
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Dat files|*.DAT|All files|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    CKorvexDoc* pDoc = GetDocument();
    ImportShapeText(dlg.GetPathName(), pDoc->m_shapes);
    pDoc->SetModifiedFlag(TRUE);
    pDoc->UpdateAllViews(nullptr, 0, nullptr);
}

// Hides and shows shapes. The dialog sets the visible flags in place; the
// document's modified flag stays as it was.
void CKorvexView::OnViewShapes() {
    CKorvexDoc* pDoc = GetDocument();
    CVisibleStatusDialog dlg(&pDoc->m_shapes);
    if (dlg.DoModal() == IDOK) pDoc->UpdateAllViews(nullptr, 0, nullptr);
}
