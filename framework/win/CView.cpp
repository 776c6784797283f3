#include "framework/win/CView.h"

#include "framework/res/FrameworkIds.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CDC.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CLineCalibration.h"
#include "framework/logic/PageImage.h"
#include "framework/win/CPageBandSender.h"
#include "framework/win/CPageImageChoice.h"
#include "framework/win/CPaintPacer.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CPrintInfo.h"
#include "framework/win/CPrintPacer.h"
#include "framework/win/CPrintingDialog.h"
#include "framework/win/CTestHold.h"
#include "framework/win/CWaitCursor.h"
#include "framework/win/CWinApp.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

// A large drawing of lines is walked into a page image at the printer's
// dots and sent in bands; any other goes to the printer as it is drawn.
// The choice looks at the view's drawing (OnDraw), so that OnPrint runs
// once for a page that goes as an image or as vectors at once.
void CView::PrintPageImageOrVectors(CDC* pDC, CPrintInfo* pInfo, CPaintPacer* pacer) {
    auto look = [this](CDC& dc) { OnDraw(&dc); };
    auto page = [this, pInfo](CDC& dc) { OnPrint(&dc, pInfo); };
    std::unique_ptr<PageImage> image =
        CPageImageChoice::MakeImage(pDC, look, page, CPageImageChoice::kImageFromPoints);
    if (!image) {
        OnPrint(pDC, pInfo);
        return;
    }
    CPageBandSender::Send(*image, pDC->GetSafeHdc(), pacer);
}

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnUpdateNextPaneMenu)
    ON_COMMAND_EX_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnNextPaneCmd)
END_MESSAGE_MAP()

// Pane switching moves between the panes of a splitter window; a view
// that sits in no splitter has no other pane, so the commands stay off.
void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

BOOL CView::OnNextPaneCmd(UINT) { return FALSE; }

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

// A class name the caller has set is kept. The default class has a system colour as its
// background, which SolidBackground accepts, so such a view can paint from the buffer.
BOOL CView::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = RegisterFrameworkClass(
            CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
            LoadCursor(nullptr, IDC_ARROW),
            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr);
    // A sunken client edge instead of a flat border.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return cs.lpszClass != nullptr;
}

// Only a view created with a document in its context joins that document and turns buffered
// painting on; without one, OnPaint draws directly each time.
int CView::OnCreate(LPCREATESTRUCTA lpcs) {
    if (Default() == -1) return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc) {
        pContext->m_pCurrentDoc->AddView(this);
        m_bBufferedPaint = true;
    }
    return 0;
}

void CView::OnDestroy() {
    if (CFrameWnd* frame = GetParentFrame())
        if (frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    Default();
}

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
    CPaintDC dc(this);
    if (m_bBufferedPaint && PaintFromBuffer(dc)) return;
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::DiscardPaintBuffer() { m_paintBuffer.Discard(); }

bool CView::SolidBackground(HBRUSH* brush, COLORREF* color) const {
    auto value = reinterpret_cast<HBRUSH>(::GetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND));
    auto index = reinterpret_cast<ULONG_PTR>(value);
    if (!value) return false;
    // Class brushes may be small numbers instead of handles. COLOR_WINDOW is 5 and is stored as 6,
    // so 6 - 1 gives the index for GetSysColor; larger values are taken as real brush handles.
    if (index <= COLOR_MENUBAR + 1) {  // a system colour, COLOR_x + 1
        *brush = value;
        *color = ::GetSysColor(int(index - 1));
        return true;
    }
    LOGBRUSH lb = {};
    if (::GetObjectType(value) != OBJ_BRUSH || !::GetObjectA(value, sizeof lb, &lb) ||
        lb.lbStyle != BS_SOLID)
        return false;
    *brush = value;
    *color = lb.lbColor;
    return true;
}

// A picture of another size, or one discarded, is drawn anew: the whole
// drawing, start to end, into the buffer; then the exposed part is copied.
bool CView::PaintFromBuffer(CPaintDC& dc) {
    HBRUSH brush;
    COLORREF background;
    if (!SolidBackground(&brush, &background)) return false;
    HDC target = dc.GetSafeHdc();
    if (::GetDeviceCaps(target, BITSPIXEL) * ::GetDeviceCaps(target, PLANES) < 24) return false;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    SIZE size = {client.right, client.bottom};
    if (!m_paintBuffer.IsCurrent(size, background)) {
        auto draw = [this](CDC& dc) {
            OnPrepareDC(&dc);
            OnDraw(&dc);
        };
        if (!m_paintBuffer.Render(draw, size, brush, background)) return false;
    }
    m_paintBuffer.CopyTo(target, dc.m_ps.rcPaint);
    // Shown: the walker's calibration runs beside the program, before a
    // large drawing would have to wait for it.
    CLineCalibration::StartInBackground();
    return true;
}

// The view's own handlers come first; a command reaches the document only when they leave it
// unhandled.
BOOL CView::OnCmdMsg(UINT nID, UINT nCode, void* pExtra,
                     AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument &&
           m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    ++m_nUpdateCount;
    // The buffer is discarded before the invalidation, so that the paint that follows finds it
    // stale and draws again.
    DiscardPaintBuffer();
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*) {
    if (bActivate && m_hWnd && ::GetFocus() != m_hWnd) {
        CFrameWnd* frame = GetParentFrame();
        // Focus is taken only while the frame is the active window, so activating a view in a
        // background frame does not pull the focus over.
        if (frame && ::GetActiveWindow() == frame->m_hWnd) ::SetFocus(m_hWnd);
    }
}

// ---- printing ---------------------------------------------------------------

// With the page count unknown only page 1 is printed.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // A null pInfo means a screen paint, which is left alone. With the maximum at 0xFFFF, page 1
    // sets the flag to TRUE and page 2 to FALSE, which ends the loop in PrintPages before a second
    // page starts.
    if (pInfo && pInfo->GetMaxPage() == 0xFFFF)
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT,
                              CPreviewView*) {
    OnEndPrinting(pDC, pInfo);
}

// Each successful path leaves a printer DC in the dialog data for PrintDocument. A named printer
// bypasses the defaults altogether; the other paths need a default printer first, even when the
// dialog will be shown.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CPrintDialog* pd = pInfo->m_pPD.get();
    if (pInfo->m_bDirect && !pInfo->m_bPreview &&
        pInfo->m_bPrintToNamed) {
        pd->m_pd.hDC = ::CreateDCA(pInfo->m_strPrintToDriver,
                                   pInfo->m_strPrintToDevice,
                                   pInfo->m_strPrintToPort, nullptr);
        if (pd->m_pd.hDC) return TRUE;
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return FALSE;
    }
    if (!pd->GetDefaults()) {
        AfxMessageBox(AFX_IDP_NO_PRINTER);
        return FALSE;
    }
    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        if (pd->CreatePrinterDC()) return TRUE;
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return FALSE;
    }
    if (pd->DoModal() != IDOK) return FALSE;  // cancelled: nothing to say
    // The dialog may have made the DC itself; one is created only when it did not.
    if (pd->m_pd.hDC || pd->CreatePrinterDC()) return TRUE;
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return FALSE;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    PrintDocument(&info);
}

void CView::OnFilePrintDirect() {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    PrintDocument(&info);
}

void CView::OnFilePrintTo(const char* pszDevice, const char* pszDriver,
                          const char* pszPort) {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    info.m_bPrintToNamed = TRUE;
    info.m_strPrintToDevice = pszDevice;
    info.m_strPrintToDriver = pszDriver;
    info.m_strPrintToPort = pszPort;
    PrintDocument(&info);
}

// A failed preparation returns before OnBeginPrinting, but once that has run, OnEndPrinting
// follows whether or not the pages printed, so overrides can pair what they set up and release
// there.
void CView::PrintDocument(CPrintInfo* pInfo) {
    if (!OnPreparePrinting(pInfo)) return;
    CDC dc;  // the print dialog's DC, lent for the job
    dc.Attach(pInfo->m_pPD->GetPrinterDC());
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, pInfo);
    CPrintingDialog progress(GetParentFrame());
    BOOL ok;
    {
        CWaitCursor wait;
        progress.Begin(dc.GetSafeHdc(), m_pDocument ? m_pDocument->GetTitle() : "",
                       PrinterName(pInfo), PortName(pInfo));
        ok = PrintPages(&dc, pInfo, &progress);
        progress.End();
    }
    OnEndPrinting(&dc, pInfo);
    // The DC is detached while pInfo, whose dialog supplied it, still exists.
    dc.Detach();
    if (!ok && !progress.IsCancelled())
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

CString CView::PrinterName(const CPrintInfo* pInfo) {
    return pInfo->m_bPrintToNamed ? pInfo->m_strPrintToDevice
                                  : pInfo->m_pPD->GetDeviceName();
}

CString CView::PortName(const CPrintInfo* pInfo) {
    return pInfo->m_bPrintToNamed ? pInfo->m_strPrintToPort
                                  : pInfo->m_pPD->GetPortName();
}

namespace {

// pDC ticks pacer for the life of a scope, also when the drawing throws.
class PacedScope {
public:
    PacedScope(CDC* pDC, CPaintPacer* pacer) : m_pDC(pDC) { pDC->SetPacer(pacer); }
    ~PacedScope() { m_pDC->SetPacer(nullptr); }
    PacedScope(const PacedScope&) = delete;
    PacedScope& operator=(const PacedScope&) = delete;

private:
    CDC* m_pDC;
};

}  // namespace

// One page's drawing on pDC, with the printing dialog answering meanwhile;
// false when Cancel stopped it (the drawing returns, drawing nothing more).
bool CView::PrintPageAnswering(CDC* pDC, CPrintInfo* pInfo, CPrintingDialog* pProgress) {
    CPrintPacer pacer(pProgress);
    PacedScope paced(pDC, &pacer);
    PrintPageImageOrVectors(pDC, pInfo, &pacer);
    return !pacer.IsCancelled();
}

BOOL CView::PrintPages(CDC* pDC, CPrintInfo* pInfo,
                       CPrintingDialog* pProgress) {
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;
    if (pDC->StartDoc(&doc) <= 0) return FALSE;
    int printed = 0;
    BOOL ok = TRUE;
    for (pInfo->m_nCurPage = pInfo->GetFromPage();
         pInfo->m_nCurPage <= pInfo->GetToPage(); ++pInfo->m_nCurPage) {
        pInfo->m_bContinuePrinting = TRUE;
        OnPrepareDC(pDC, pInfo);
        if (!pInfo->m_bContinuePrinting) break;
        pProgress->SetPage(pInfo->m_nCurPage);
        pInfo->m_rectDraw = {0, 0, pDC->GetDeviceCaps(HORZRES),
                             pDC->GetDeviceCaps(VERTRES)};
        if (!pProgress->KeepPrinting() || pDC->StartPage() <= 0) {
            ok = FALSE;
            break;
        }
        if (!PrintPageAnswering(pDC, pInfo, pProgress)) {
            ok = FALSE;
            break;
        }
        CTestHold::At("print-page", [pProgress] { return pProgress->KeepPrinting() != FALSE; });
        // Cancel pressed while the page was drawn: the page is not sent.
        if (!pProgress->KeepPrinting() || pDC->EndPage() <= 0) {
            ok = FALSE;
            break;
        }
        ++printed;
    }
    // A job without pages is not sent at all, nor one the user cancelled.
    if (ok && printed && pProgress->KeepPrinting()) return pDC->EndDoc() > 0;
    pDC->AbortDoc();
    return ok;
}

