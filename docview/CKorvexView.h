// The drawing view: every visible shape as one open polyline through the x
// and y of its points, in the units of whatever device context it is given.
#pragma once

#include "framework/win/CView.h"

class CKorvexDoc;

class CKorvexView : public CView {
    DECLARE_DYNCREATE(CKorvexView)
public:
    CKorvexView() = default;
    ~CKorvexView() override = default;

    CKorvexDoc* GetDocument() const;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    void OnFileImport();
    void OnViewShapes();

    DECLARE_MESSAGE_MAP()
};
