// A view: a child window of the frame showing its document. Painting,
// printing and print preview all go through OnDraw.
#pragma once

#include "framework/win/CWnd.h"

class CDC;
class CDocument;
class CPrintInfo;
class CPreviewView;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                  AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    // The framework's: invalidates the whole client area, with erase.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView,
                                CView* pDeactiveView);

    // Printing.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point,
                                   CPreviewView* pView);
    // Shows the print dialog when one is wanted and makes the printer DC.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    void OnFilePrint();
    void OnFilePrintPreview();

    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()

protected:
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnDestroy();
    void OnPaint();
    friend class CDocument;
    friend class CFrameWnd;
};
