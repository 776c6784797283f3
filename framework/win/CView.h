// A view: a child window of the frame showing its document. Painting,
// printing and print preview all go through OnDraw.
#pragma once

#include "framework/win/CViewBuffer.h"
#include "framework/win/CWnd.h"

class CDC;
class CPaintDC;
class CPaintPacer;
class CDocument;
class CPrintInfo;
class CPreviewView;
class CPrintingDialog;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // How many times OnUpdate ran: what a view caches of its document is
    // good while this stays.
    UINT GetUpdateCount() const { return m_nUpdateCount; }

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                  AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    // The framework's: invalidates the whole client area, with erase, and
    // lets the next paint draw the picture anew.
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
    // Shows the print dialog when one is wanted (not for a direct print or
    // a preview) and makes the printer DC; FALSE (reported, or cancelled)
    // ends the print.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // ID_FILE_PRINT: asks with the print dialog, then prints.
    void OnFilePrint();
    // ID_FILE_PRINT_DIRECT: prints on the application's printer at once.
    void OnFilePrintDirect();
    // Prints without the print dialog on the printer named by device,
    // driver and port ("/pt" on the command line).
    void OnFilePrintTo(const char* pszDevice, const char* pszDriver,
                       const char* pszPort);
    // ID_FILE_PRINT_PREVIEW: the preview takes the view's place in its frame.
    void OnFilePrintPreview();
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
    BOOL OnNextPaneCmd(UINT nID);

    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()

protected:
    // One print from start to end, as pInfo asks for it, with the printing
    // dialog up and the hourglass shown while the job is sent.
    void PrintDocument(CPrintInfo* pInfo);
    // Prints the pages of pInfo on pDC as one job named after the
    // document; FALSE when the job could not be started or finished, or
    // was cancelled in pProgress (then nothing reaches the printer).
    BOOL PrintPages(CDC* pDC, CPrintInfo* pInfo, CPrintingDialog* pProgress);
    // One page, the printing dialog answering meanwhile: false when the
    // user cancelled it.
    bool PrintPageAnswering(CDC* pDC, CPrintInfo* pInfo, CPrintingDialog* pProgress);
    void PrintPageImageOrVectors(CDC* pDC, CPrintInfo* pInfo, CPaintPacer* pacer);
    static CString PrinterName(const CPrintInfo* pInfo);
    static CString PortName(const CPrintInfo* pInfo);

    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnDestroy();
    void OnPaint();

    // A view made for a document (by its template) paints from a back
    // buffer: the picture is drawn only after OnUpdate or a change of size,
    // whole, and an exposure is one copy. A view whose picture changes for
    // any other reason calls DiscardPaintBuffer() before it invalidates
    // itself.
    void DiscardPaintBuffer();

private:
    // The paint from the buffer; false when it can't be used (no solid
    // class background, a screen of fewer than 24 bits, no memory): the
    // caller draws straight on the window.
    bool PaintFromBuffer(CPaintDC& dc);
    bool SolidBackground(HBRUSH* brush, COLORREF* color) const;

    UINT m_nUpdateCount = 0;
    bool m_bBufferedPaint = false;
    CViewBuffer m_paintBuffer;
    friend class CDocument;
    friend class CFrameWnd;
};
