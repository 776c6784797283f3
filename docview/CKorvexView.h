// The drawing view: every visible shape as one open polyline through the x
// and y of its points, in the units of whatever device context it is given.
#pragma once

#include <vector>

#include "framework/logic/ChunkBounds.h"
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

private:
    // The bounds of each shape's segments, for a screen picture to leave
    // out what lies beyond the window; built at the first paint after an
    // update.
    const ChunkBounds* BoundsOf(int shape);
    std::vector<ChunkBounds> m_bounds;
    UINT m_nBoundsUpdate = UINT(-1);
};
