#include "framework/win/CPreviewView.h"

#include <algorithm>

#include "framework/logic/PreviewLayout.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CControlBar.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CMiniDockFrameWnd.h"
#include "framework/win/CPageBandSender.h"
#include "framework/win/CPageImageChoice.h"
#include "framework/win/CPrintInfo.h"
#include "framework/win/SavedDCState.h"
#include "framework/win/CWinApp.h"
#include "framework/win/GeometryWin.h"

IMPLEMENT_DYNAMIC(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_HSCROLL, OnHScroll)
    ON_MESSAGE(WM_VSCROLL, OnVScroll)
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_IDS_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(IDCANCEL, OnPreviewClose)  // Escape in the toolbar
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

namespace {

// The printing view waits under this id while the preview has its place.
constexpr UINT kSavedPaneId = 0xEA21;
// The preview's id until it takes the pane's.
constexpr UINT kNewPaneId = 0xEA22;


}  // namespace

// ---- start and end ----------------------------------------------------------

// The view's Print Preview command lives with the preview: the view knows
// the preview only by name, so the preview may build on the view.
void CView::OnFilePrintPreview() { CPreviewView::Begin(this); }

BOOL CPreviewView::Begin(CView* pPrintView, int64_t imageFromPoints) {
    CFrameWnd* frame = pPrintView ? pPrintView->GetParentFrame() : nullptr;
    if (!frame || frame->m_bInPreview) return FALSE;
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(info.get())) return FALSE;
    // The window first, hidden: if it can't be made the frame stays as it
    // is. The object belongs to its window, and is gone if none was made
    // (PostNcDestroy).
    auto* preview = new CPreviewView;
    RECT none = {0, 0, 0, 0};
    if (!preview->CreateEx(0, nullptr, nullptr, WS_CHILD, none, frame,
                           kNewPaneId, nullptr)) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return FALSE;
    }
    preview->m_imageFromPoints = imageFromPoints;
    preview->Enter(pPrintView, std::move(info));
    return TRUE;
}

void CPreviewView::Enter(CView* pPrintView, std::unique_ptr<CPrintInfo> info) {
    m_pPrintView = pPrintView;
    m_pFrame = pPrintView->GetParentFrame();
    m_pPreviewInfo = std::move(info);
    m_printerDC.Attach(m_pPreviewInfo->m_pPD->GetPrinterDC());
    m_printerDC.m_bPrinting = TRUE;
    // Sizes in printer dots. A sheet of 5000 x 7000 dots with an offset of 100 on each side has a
    // printable area of 4800 x 6800.
    m_paper = {m_printerDC.GetDeviceCaps(PHYSICALWIDTH),
               m_printerDC.GetDeviceCaps(PHYSICALHEIGHT)};
    m_printOffset = {m_printerDC.GetDeviceCaps(PHYSICALOFFSETX),
                     m_printerDC.GetDeviceCaps(PHYSICALOFFSETY)};
    m_printable = {m_printerDC.GetDeviceCaps(HORZRES),
                   m_printerDC.GetDeviceCaps(VERTRES)};
    if (m_paper.cx <= 0 || m_paper.cy <= 0) {  // a device without paper
        m_paper = m_printable;
        m_printOffset = {0, 0};
    }
    // DrawPage uses the paper size as the window extent of its mapping, which must not be zero.
    if (m_paper.cx <= 0 || m_paper.cy <= 0) m_paper = {1, 1};

    CWinApp* app = AfxGetApp();
    // Any stored count of 2 or more gives two pages, anything less gives one: 5 becomes 2, 0
    // becomes 1.
    m_nPages = app && app->m_nNumPreviewPages >= 2 ? 2 : 1;
    m_pPreviewInfo->m_nNumPreviewPages = static_cast<UINT>(m_nPages);
    // The printer DC and the page count are ready by now, and the view has begun its job before
    // PagesChanged first asks it about a page.
    m_pPrintView->OnBeginPrinting(&m_printerDC, m_pPreviewInfo.get());

    SaveAndHideFrameParts();
    // The printing view gave this id up in SaveAndHideFrameParts, so the two views don't share it
    // when the frame is laid out.
    SetWindowLongPtrA(m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
    m_pDocument = m_pPrintView->GetDocument();  // seen, not listed by it
    // Set before RecalcLayout: a WM_SIZE from the layout updates the scroll bars only while this
    // is set.
    m_bActive = TRUE;
    m_pFrame->m_bInPreview = TRUE;
    m_pFrame->SetActiveView(this, FALSE);
    m_pFrame->RecalcLayout();
    ShowWindow(SW_SHOW);
    ::SetFocus(m_hWnd);
    // Comes last, since it needs the job begun, the toolbar created and the window visible.
    PagesChanged();
}

void CPreviewView::SaveAndHideFrameParts() {
    CFrameWnd* frame = m_pFrame;
    // Read before anything is hidden, because hiding the window with the focus would lose it.
    m_hFocus = ::GetFocus();
    m_strTitle = frame->GetWindowText();
    // Every bar but the status line makes way for the preview's own.
    std::vector<CControlBar*> bars = frame->GetControlBars();
    for (CControlBar* bar : bars) {
        // Bars the user had already hidden are not listed, so closing the preview doesn't bring
        // them up.
        if (!bar->m_hWnd || !bar->IsVisible() ||
            bar->GetDlgCtrlID() == AFX_IDW_STATUS_BAR)
            continue;
        frame->ShowControlBar(bar, FALSE, TRUE);
        m_hiddenBars.push_back(bar);
    }
    // Created after the list of bars was taken, so the preview's own bar can't end up in
    // m_hiddenBars.
    m_toolBar.Create(frame, AFX_IDD_PREVIEW_TOOLBAR, CBRS_TOP,
                     AFX_IDW_PREVIEW_BAR);
    // The system destroys a menu with its window only while it is attached to it. Once taken off
    // the frame the menu needs another owner, which m_menu is until RestoreFrameParts detaches it
    // or OnDestroy frees it.
    m_menu.Reset(frame->GetMenu());
    frame->SetMenu(nullptr);
    m_hAccel = frame->m_hAccelTable;
    frame->m_hAccelTable = nullptr;
    HWND view = m_pPrintView->m_hWnd;
    ::ShowWindow(view, SW_HIDE);
    SetWindowLongPtrA(view, GWLP_ID, kSavedPaneId);
}

void CPreviewView::RestoreFrameParts() {
    CFrameWnd* frame = m_pFrame;
    HWND view = m_pPrintView->m_hWnd;
    SetWindowLongPtrA(view, GWLP_ID, AFX_IDW_PANE_FIRST);
    ::ShowWindow(view, SW_SHOW);
    // Detach gives up ownership: from here the frame's window owns the menu again.
    frame->SetMenu(m_menu.Detach());
    frame->m_hAccelTable = m_hAccel;
    // Gone before RecalcLayout below, so that the layout leaves no room for it.
    m_toolBar.DestroyWindow();
    for (CControlBar* bar : m_hiddenBars)
        if (bar->m_hWnd) frame->ShowControlBar(bar, TRUE, TRUE);
    frame->m_bInPreview = FALSE;
    frame->SetActiveView(m_pPrintView, FALSE);
    frame->RecalcLayout();
    frame->SetWindowText(m_strTitle);
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    // The window that had the focus may have been destroyed or hidden during the preview; the
    // printing view takes the focus then.
    HWND focus = m_hFocus && ::IsWindow(m_hFocus) &&
                         ::IsWindowVisible(m_hFocus)
                     ? m_hFocus
                     : view;
    ::SetFocus(focus);
    // A floating bar's window is shown again without being activated, and
    // the system may leave it where it was hidden: under the frame.
    for (CControlBar* bar : m_hiddenBars)
        if (bar->m_hWnd && bar->GetMiniFrame())
            ::SetWindowPos(bar->GetMiniFrame()->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_hiddenBars.clear();
}

// Ends the job with the same DC and record that OnBeginPrinting was given. Both callers clear
// m_bActive first, so it runs once for each preview.
void CPreviewView::EndPrinting() {
    POINT none = {0, 0};
    m_pPrintView->OnEndPrintPreview(&m_printerDC, m_pPreviewInfo.get(), none,
                                    this);
}

void CPreviewView::Close() {
    if (!m_bActive) return;
    // Cleared first, so that OnDestroy, which runs inside DestroyWindow below, doesn't end the job
    // and free the frame's parts a second time.
    m_bActive = FALSE;
    EndPrinting();
    RestoreFrameParts();
    DestroyWindow();  // deletes this
}

// The frame is going away with the preview still up: what the frame lent
// is given back or freed, nothing is shown again.
void CPreviewView::OnDestroy() {
    if (m_bActive) {
        m_bActive = FALSE;
        EndPrinting();
        m_menu.Reset();
        m_pFrame->m_hAccelTable = m_hAccel;
        m_pFrame->m_bInPreview = FALSE;
    }
    CView::OnDestroy();
}

// Defined here, where CPrintInfo is a complete type: the header only declares it, and the
// unique_ptr has to delete it.
CPreviewView::~CPreviewView() = default;

// The redraw styles repaint the whole window when its size changes, since the sheets are scaled
// and placed anew for each size.
BOOL CPreviewView::PreCreateWindow(CREATESTRUCTA& cs) {
    // Painted whole by OnDraw: no background brush.
    cs.lpszClass = RegisterFrameworkClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                          LoadCursor(nullptr, IDC_ARROW),
                                          nullptr, nullptr);
    return cs.lpszClass != nullptr;
}

// Keys while the pages have the focus; the toolbar's own keys are its.
BOOL CPreviewView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_SYSCHAR)
        return m_toolBar.PressMnemonic(static_cast<UINT>(pMsg->wParam));
    if (pMsg->message != WM_KEYDOWN) return FALSE;
    switch (pMsg->wParam) {
    case VK_ESCAPE:
        // Close deletes this object, so no member may be used after it.
        Close();
        return TRUE;
    case VK_TAB:
        // GetKeyState sets the high bit of its result while the key is down, which makes the value
        // negative: Shift+Tab goes backwards.
        m_toolBar.FocusNextControl(nullptr, ::GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    case VK_NEXT:
        // Keys don't pass through the toolbar's enabled states, so the same test is made here.
        // With pages 3 and 4 shown, page 5 must exist; the step then shows 4 and 5.
        if (PageExists(m_nCurrentPage + GetPagesShown())) OnNextPage();
        return TRUE;
    case VK_PRIOR:
        if (m_nCurrentPage > 1) OnPrevPage();
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- toolbar commands -------------------------------------------------------

void CPreviewView::OnPreviewClose() { Close(); }

void CPreviewView::OnPreviewPrint() {
    // Copied because Close deletes this object. The print command is posted, not sent, so it runs
    // after this handler has returned and the frame has its printing view back.
    HWND frame = m_pFrame->m_hWnd;
    Close();
    ::PostMessageA(frame, WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    if (CWinApp* app = AfxGetApp()) app->SetPreviewPages(m_nPages);
    m_pPreviewInfo->m_nNumPreviewPages = static_cast<UINT>(m_nPages);
    // While zoomed GetPagesShown gives 1 whatever m_nPages is, so the new count would not show.
    m_nZoom = 0;
    PagesChanged();
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
    CString text;
    // The button names what a press switches to, not the present state.
    AfxLoadString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE, text);
    pCmdUI->SetText(text);
    pCmdUI->Enable(TRUE);
}

// Moves by one page even with two shown. It makes no test itself: the page has to be checked
// before, as OnUpdateNextPage and PreTranslateMessage do.
void CPreviewView::OnNextPage() {
    ++m_nCurrentPage;
    PagesChanged();
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(PageExists(m_nCurrentPage + GetPagesShown()));
}

void CPreviewView::OnPrevPage() {
    if (m_nCurrentPage > 1) --m_nCurrentPage;
    PagesChanged();
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nCurrentPage > 1);
}

void CPreviewView::OnZoomIn() {
    if (m_nZoom < kPreviewMaxZoom) ++m_nZoom;
    // The old offsets belong to another scale, so each zoom step starts at the top left corner.
    m_scroll = {0, 0};
    PagesChanged();
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoom < kPreviewMaxZoom);
}

void CPreviewView::OnZoomOut() {
    if (m_nZoom > 0) --m_nZoom;
    m_scroll = {0, 0};
    PagesChanged();
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoom > 0);
}

// After any change: the toolbar's states, the status line, the picture. The
// keyboard stays with the preview, or with the toolbar button that has it.
void CPreviewView::PagesChanged() {
    m_toolBar.OnUpdateCmdUI(m_pFrame, TRUE);
    // Counted before the status line and UpdateScrollBars, which both depend on m_nSheets.
    m_nSheets = CountSheets();
    m_pFrame->SetMessageText(PreviewPageLine(m_pPreviewInfo->m_strPageDesc,
                                             m_nSheets, m_nCurrentPage));
    UpdateScrollBars();
    Invalidate(TRUE);
    HWND focus = ::GetFocus();
    bool inBar = focus && ::GetParent(focus) == m_toolBar.m_hWnd;
    if (focus != m_hWnd && !inBar && ::IsWindowVisible(m_hWnd))
        ::SetFocus(m_hWnd);
}

// A page exists when it lies in the document's range; with the page count
// unknown, when the view's OnPrepareDC would go on printing it.
BOOL CPreviewView::PageExists(UINT nPage) {
    CPrintInfo* info = m_pPreviewInfo.get();
    if (nPage < info->GetMinPage() || nPage > info->GetMaxPage()) return FALSE;
    // With a known last page of 10, page 10 exists and 11 was refused above, without asking the
    // view. 0xFFFF stands for an unknown end.
    if (info->GetMaxPage() != 0xFFFF) return TRUE;
    UINT saved = info->m_nCurPage;
    info->m_nCurPage = nPage;
    // The view answers by clearing this flag, so it must be set before the question.
    info->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&m_printerDC, info);
    BOOL exists = info->m_bContinuePrinting;
    info->m_nCurPage = saved;
    // Set again so that a "no" for this page doesn't carry over to the next use of the record.
    info->m_bContinuePrinting = TRUE;
    return exists;
}

// The first page is always shown, the ones after it while they exist.
int CPreviewView::CountSheets() {
    // With two slots and page 5 the last one, page 6 fails the test and the count stays 1. While
    // zoomed there is one slot and the loop doesn't run.
    int sheets = 1;
    while (sheets < GetPagesShown() &&
           PageExists(m_nCurrentPage + static_cast<UINT>(sheets)))
        ++sheets;
    return sheets;
}

// ---- layout and scrolling ---------------------------------------------------

PreviewPlacement CPreviewView::Placement() const {
    RECT client;
    GetClientRect(&client);
    PreviewPlacement p;
    p.client = {client.right, client.bottom};
    p.scrollBars = {::GetSystemMetrics(SM_CXVSCROLL),
                    ::GetSystemMetrics(SM_CYHSCROLL)};
    p.paper = ToSize(m_paper);
    p.slots = GetPagesShown();
    p.sheets = m_nSheets;
    p.zoom = m_nZoom;
    p.scroll = ToPoint(m_scroll);
    return p;
}

std::vector<RECT> CPreviewView::GetPaperRects() const {
    std::vector<RECT> rects;
    for (const Rect& r : PlacePreviewSheets(Placement()))
        rects.push_back(ToRECT(r));
    return rects;
}

void CPreviewView::UpdateScrollBars() {
    if (!m_nZoom) {
        m_scroll = {0, 0};
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        return;
    }
    ::ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
    PreviewPlacement placement = Placement();
    Size content = PreviewContentSize(placement);
    const int bars[2] = {SB_HORZ, SB_VERT};
    const int sizes[2] = {content.cx, content.cy};
    const int pages[2] = {placement.client.cx, placement.client.cy};
    LONG* pos[2] = {&m_scroll.x, &m_scroll.y};
    for (int i = 0; i < 2; ++i) {
        *pos[i] = ClampPreviewScroll(*pos[i], sizes[i], pages[i]);
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        si.nMax = sizes[i] - 1;
        si.nPage = static_cast<UINT>(pages[i]);
        si.nPos = *pos[i];
        ::SetScrollInfo(m_hWnd, bars[i], &si, FALSE);
    }
    // Drawn once with the next paint: each bar drawn at once costs as much
    // as the sheets' whole picture, and showing the bars resizes the window,
    // which sets them again.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CPreviewView::Scroll(int bar, WPARAM wParam) {
    PreviewScroll action;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: action = PreviewScroll::lineUp; break;
    case SB_LINEDOWN: action = PreviewScroll::lineDown; break;
    case SB_PAGEUP: action = PreviewScroll::pageUp; break;
    case SB_PAGEDOWN: action = PreviewScroll::pageDown; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: action = PreviewScroll::track; break;
    case SB_TOP: action = PreviewScroll::top; break;
    case SB_BOTTOM: action = PreviewScroll::bottom; break;
    // Other codes, such as SB_ENDSCROLL when the mouse button is released, move nothing.
    default: return;
    }
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    // Includes nTrackPos, the thumb's full 32-bit position; the message itself carries only 16
    // bits of it.
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, bar, &si);
    int pos = PreviewScrollTarget(action, si.nPos, static_cast<int>(si.nPage),
                                  si.nMin, si.nMax, si.nTrackPos);
    (bar == SB_HORZ ? m_scroll.x : m_scroll.y) = pos;
    ::SetScrollPos(m_hWnd, bar, pos, TRUE);
    Invalidate(TRUE);
}

LRESULT CPreviewView::OnHScroll(WPARAM wParam, LPARAM) {
    Scroll(SB_HORZ, wParam);
    return 0;
}

LRESULT CPreviewView::OnVScroll(WPARAM wParam, LPARAM) {
    Scroll(SB_VERT, wParam);
    return 0;
}

void CPreviewView::OnSize(UINT, int, int) {
    // Sizes may also arrive before Enter has finished or while Close runs; the scroll bars are
    // left alone then.
    if (m_bActive) UpdateScrollBars();
    Invalidate(TRUE);
}

// ---- painting ---------------------------------------------------------------

void CPreviewView::OnDraw(CDC* pDC) {
    RECT client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, ::GetSysColor(COLOR_APPWORKSPACE));
    // Outside the active time there may be no printing view or job to draw with, so only the
    // background is painted.
    if (!m_bActive) return;
    std::vector<RECT> rects = GetPaperRects();
    for (size_t i = 0; i < rects.size(); ++i)
        DrawPage(pDC, rects[i], m_nCurrentPage + static_cast<UINT>(i));
}

// A sheet with its shadow; on it, when the page exists, the view's drawing
// through a mapping from printer dots to the sheet's pixels, clipped to
// the printable area.
void CPreviewView::DrawPage(CDC* pDC, const RECT& paper, UINT nPage) {
    RECT shadow = paper;
    OffsetRect(&shadow, kPreviewShadow, kPreviewShadow);
    pDC->FillSolidRect(shadow, ::GetSysColor(COLOR_BTNSHADOW));
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(WHITE_BRUSH);
    pDC->Rectangle(paper.left - 1, paper.top - 1, paper.right + 1,
                   paper.bottom + 1);
    if (!PageExists(nPage)) return;

    SavedDCState saved(pDC);
    pDC->IntersectClipRect(ToRECT(
        MapPrintableArea(ToRect(paper), ToSize(m_paper),
                         ToPoint(m_printOffset), ToSize(m_printable))));
    if (DrawPageImage(pDC, paper, nPage)) return;
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_paper.cx, m_paper.cy);
    pDC->SetViewportExt(paper.right - paper.left, paper.bottom - paper.top);
    pDC->SetWindowOrg(-m_printOffset.x, -m_printOffset.y);
    pDC->SetViewportOrg(paper.left, paper.top);

    CPrintInfo* info = m_pPreviewInfo.get();
    info->m_nCurPage = nPage;
    info->m_bContinuePrinting = TRUE;
    info->m_rectDraw = {0, 0, m_printable.cx, m_printable.cy};
    pDC->m_hAttribDC = m_printerDC.GetSafeHdc();  // device questions: the printer
    pDC->m_bPrinting = TRUE;
    m_pPrintView->OnPrepareDC(pDC, info);
    if (info->m_bContinuePrinting) m_pPrintView->OnPrint(pDC, info);
}

bool CPreviewView::DrawPageImage(CDC* pDC, const RECT& paper, UINT nPage) {
    const ScaledPageImage::Geometry geometry = {
        int(m_paper.cx), int(m_paper.cy), int(m_printOffset.x), int(m_printOffset.y),
        int(paper.right - paper.left), int(paper.bottom - paper.top)};
    const ScaledPageImage* picture =
        m_pageImages.Picture(nPage, m_pPrintView->GetUpdateCount(), geometry,
                             [this](UINT n) { return MakePageImage(n); });
    if (!picture) return false;
    if (!picture->Width()) return true;
    TwoColourBitmapInfo info(picture->Ink());
    info.header.biWidth = picture->StrideBytes() * 8;
    info.header.biHeight = -picture->Height();  // top-down
    // AND: white leaves the sheet as it is, only the ink is added.
    ::StretchDIBits(pDC->GetSafeHdc(), paper.left + picture->Left(), paper.top + picture->Top(),
                    picture->Width(), picture->Height(), 0, 0, picture->Width(), picture->Height(),
                    picture->Bits(), info.Get(), DIB_RGB_COLORS, SRCAND);
    return true;
}

// The page as the print loop makes it: on the printer's DC, prepared by
// the view, drawn by OnPrint into an image at the printer's dots.
std::unique_ptr<PageImage> CPreviewView::MakePageImage(UINT nPage) {
    CPrintInfo* info = m_pPreviewInfo.get();
    info->m_nCurPage = nPage;
    info->m_bContinuePrinting = TRUE;
    info->m_rectDraw = {0, 0, m_printable.cx, m_printable.cy};
    std::unique_ptr<PageImage> page;
    SavedDCState saved(&m_printerDC);
    m_pPrintView->OnPrepareDC(&m_printerDC, info);
    if (info->m_bContinuePrinting)
        page = CPageImageChoice::MakeImage(
            &m_printerDC, [this](CDC& dc) { m_pPrintView->OnDraw(&dc); },
            [this, info](CDC& dc) { m_pPrintView->OnPrint(&dc, info); },
            m_imageFromPoints);
    info->m_bContinuePrinting = TRUE;
    return page;
}
