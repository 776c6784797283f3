#include "framework/win/CPreviewView.h"

#include <algorithm>

#include "framework/res/FrameworkIds.h"
#include "framework/win/AfxMessages.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CControlBar.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CPrintInfo.h"
#include "framework/win/CWinApp.h"

IMPLEMENT_DYNAMIC(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_HSCROLL, OnHScroll)
    ON_MESSAGE(WM_VSCROLL, OnVScroll)
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_IDS_PREVIEW_CLOSE, OnPreviewClose)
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
constexpr int kMaxZoom = 2;
constexpr int kGap = 8;        // pixels around and between the sheets
constexpr int kShadow = 3;

}  // namespace

// ---- start and end ----------------------------------------------------------

BOOL CPreviewView::Begin(CView* pPrintView) {
    CFrameWnd* frame = pPrintView ? pPrintView->GetParentFrame() : nullptr;
    if (!frame || frame->m_bInPreview) return FALSE;
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(info.get())) return FALSE;
    // The window first, hidden: if it can't be made the frame stays as it
    // is. From then on the window owns the object (PostNcDestroy).
    auto* preview = new CPreviewView;
    bool gone = false;
    preview->m_pGone = &gone;
    RECT none = {0, 0, 0, 0};
    if (!preview->CreateEx(0, nullptr, nullptr, WS_CHILD, none, frame,
                           kNewPaneId, nullptr)) {
        if (!gone) delete preview;
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return FALSE;
    }
    preview->m_pGone = nullptr;
    preview->Enter(pPrintView, std::move(info));
    return TRUE;
}

void CPreviewView::PostNcDestroy() {
    if (m_pGone) *m_pGone = true;
    CView::PostNcDestroy();
}

void CPreviewView::Enter(CView* pPrintView, std::unique_ptr<CPrintInfo> info) {
    m_pPrintView = pPrintView;
    m_pFrame = pPrintView->GetParentFrame();
    m_pPreviewInfo = std::move(info);
    m_printerDC.Attach(m_pPreviewInfo->m_pPD->GetPrinterDC());
    m_printerDC.m_bPrinting = TRUE;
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
    if (m_paper.cx <= 0 || m_paper.cy <= 0) m_paper = {1, 1};

    CWinApp* app = AfxGetApp();
    m_nPages = app && app->m_nNumPreviewPages >= 2 ? 2 : 1;
    m_pPreviewInfo->m_nNumPreviewPages = static_cast<UINT>(m_nPages);
    m_pPrintView->OnBeginPrinting(&m_printerDC, m_pPreviewInfo.get());

    SaveAndHideFrameParts();
    SetWindowLongPtrA(m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
    m_pDocument = m_pPrintView->GetDocument();  // seen, not listed by it
    m_bActive = TRUE;
    m_pFrame->m_bInPreview = TRUE;
    m_pFrame->SetActiveView(this, FALSE);
    m_pFrame->RecalcLayout();
    ShowWindow(SW_SHOW);
    ::SetFocus(m_hWnd);
    PagesChanged();
}

void CPreviewView::SaveAndHideFrameParts() {
    CFrameWnd* frame = m_pFrame;
    m_hFocus = ::GetFocus();
    m_strTitle = frame->GetWindowText();
    // Every bar but the status line makes way for the preview's own.
    std::vector<CControlBar*> bars = frame->GetControlBars();
    for (CControlBar* bar : bars) {
        if (!bar->m_hWnd || !bar->IsVisible() ||
            bar->GetDlgCtrlID() == AFX_IDW_STATUS_BAR)
            continue;
        frame->ShowControlBar(bar, FALSE, TRUE);
        m_hiddenBars.push_back(bar);
    }
    m_toolBar.Create(frame, AFX_IDD_PREVIEW_TOOLBAR, CBRS_TOP,
                     AFX_IDW_PREVIEW_BAR);
    m_hMenu = frame->GetMenu();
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
    frame->SetMenu(m_hMenu);
    m_hMenu = nullptr;
    frame->m_hAccelTable = m_hAccel;
    m_toolBar.DestroyWindow();
    for (CControlBar* bar : m_hiddenBars)
        if (bar->m_hWnd) frame->ShowControlBar(bar, TRUE, TRUE);
    m_hiddenBars.clear();
    frame->m_bInPreview = FALSE;
    frame->SetActiveView(m_pPrintView, FALSE);
    frame->RecalcLayout();
    frame->SetWindowText(m_strTitle);
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    HWND focus = m_hFocus && ::IsWindow(m_hFocus) &&
                         ::IsWindowVisible(m_hFocus)
                     ? m_hFocus
                     : view;
    ::SetFocus(focus);
}

void CPreviewView::EndPrinting() {
    POINT none = {0, 0};
    m_pPrintView->OnEndPrintPreview(&m_printerDC, m_pPreviewInfo.get(), none,
                                    this);
}

void CPreviewView::Close() {
    if (!m_bActive) return;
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
        if (m_hMenu) ::DestroyMenu(m_hMenu);
        m_hMenu = nullptr;
        m_pFrame->m_hAccelTable = m_hAccel;
        m_pFrame->m_bInPreview = FALSE;
    }
    CView::OnDestroy();
}

CPreviewView::~CPreviewView() = default;

BOOL CPreviewView::PreCreateWindow(CREATESTRUCTA& cs) {
    // Painted whole by OnDraw: no background brush.
    cs.lpszClass = RegisterFrameworkClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                          LoadCursor(nullptr, IDC_ARROW),
                                          nullptr, nullptr);
    return cs.lpszClass != nullptr;
}

BOOL CPreviewView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return FALSE;
    switch (pMsg->wParam) {
    case VK_ESCAPE:
        Close();
        return TRUE;
    case VK_NEXT:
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
    HWND frame = m_pFrame->m_hWnd;
    Close();
    ::PostMessageA(frame, WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    if (CWinApp* app = AfxGetApp()) app->m_nNumPreviewPages = m_nPages;
    m_pPreviewInfo->m_nNumPreviewPages = static_cast<UINT>(m_nPages);
    m_nZoom = 0;
    PagesChanged();
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
    CString text;
    AfxLoadString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE, text);
    pCmdUI->SetText(text);
    pCmdUI->Enable(TRUE);
}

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
    if (m_nZoom < kMaxZoom) ++m_nZoom;
    m_scroll = {0, 0};
    PagesChanged();
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoom < kMaxZoom);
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
// keyboard stays with the preview (a toolbar button keeps no focus).
void CPreviewView::PagesChanged() {
    m_toolBar.OnUpdateCmdUI(m_pFrame, TRUE);
    CString desc = m_pPreviewInfo->m_strPageDesc;
    int newline = desc.Find('\n');
    CString format = GetPagesShown() == 1 || newline < 0
                         ? (newline < 0 ? desc : desc.Left(newline))
                         : desc.Mid(newline + 1);
    char line[64];
    wsprintfA(line, format, m_nCurrentPage, m_nCurrentPage + 1);
    m_pFrame->SetMessageText(line);
    UpdateScrollBars();
    Invalidate(TRUE);
    if (::GetFocus() != m_hWnd && ::IsWindowVisible(m_hWnd)) ::SetFocus(m_hWnd);
}

// A page exists when it lies in the document's range; with the page count
// unknown, when the view's OnPrepareDC would go on printing it.
BOOL CPreviewView::PageExists(UINT nPage) {
    CPrintInfo* info = m_pPreviewInfo.get();
    if (nPage < info->GetMinPage() || nPage > info->GetMaxPage()) return FALSE;
    if (info->GetMaxPage() != 0xFFFF) return TRUE;
    UINT saved = info->m_nCurPage;
    info->m_nCurPage = nPage;
    info->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&m_printerDC, info);
    BOOL exists = info->m_bContinuePrinting;
    info->m_nCurPage = saved;
    info->m_bContinuePrinting = TRUE;
    return exists;
}

// ---- layout and scrolling ---------------------------------------------------

std::vector<RECT> CPreviewView::GetPaperRects() const {
    RECT client;
    GetClientRect(&client);
    // Zoom is a multiple of the whole-page fit, which is measured without
    // the scroll bars that zooming brings.
    SIZE area = {client.right, client.bottom};
    if (m_nZoom) {
        area.cx += ::GetSystemMetrics(SM_CXVSCROLL);
        area.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    }
    int shown = GetPagesShown();
    int slotW = std::max(1, int(area.cx - kGap * (shown + 1)) / shown);
    int slotH = std::max(1, int(area.cy - 2 * kGap));
    double fit = std::min(double(slotW) / m_paper.cx,
                          double(slotH) / m_paper.cy);
    double scale = fit * (1 << m_nZoom);
    int pw = std::max(1, int(m_paper.cx * scale + 0.5));
    int ph = std::max(1, int(m_paper.cy * scale + 0.5));
    int contentW = shown * pw + (shown + 1) * kGap;
    int contentH = ph + 2 * kGap;
    int x0 = contentW <= client.right ? (client.right - contentW) / 2
                                      : -m_scroll.x;
    int y0 = contentH <= client.bottom ? (client.bottom - contentH) / 2
                                       : -m_scroll.y;
    std::vector<RECT> rects;
    for (int i = 0; i < shown; ++i) {
        int left = x0 + kGap + i * (pw + kGap);
        rects.push_back({left, y0 + kGap, left + pw, y0 + kGap + ph});
    }
    return rects;
}

void CPreviewView::UpdateScrollBars() {
    if (!m_nZoom) {
        m_scroll = {0, 0};
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        return;
    }
    ::ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
    RECT client;
    GetClientRect(&client);
    POINT saved = m_scroll;
    m_scroll = {0, 0};
    std::vector<RECT> rects = GetPaperRects();
    m_scroll = saved;
    int contentW = rects.back().right + kGap - rects.front().left + kGap;
    int contentH = rects.front().bottom - rects.front().top + 2 * kGap;
    const int bars[2] = {SB_HORZ, SB_VERT};
    const int sizes[2] = {contentW, contentH};
    const int pages[2] = {client.right, client.bottom};
    LONG* pos[2] = {&m_scroll.x, &m_scroll.y};
    for (int i = 0; i < 2; ++i) {
        int maxPos = std::max(0, sizes[i] - pages[i]);
        *pos[i] = std::min<LONG>(std::max<LONG>(*pos[i], 0), maxPos);
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        si.nMax = sizes[i] - 1;
        si.nPage = static_cast<UINT>(pages[i]);
        si.nPos = *pos[i];
        ::SetScrollInfo(m_hWnd, bars[i], &si, TRUE);
    }
}

void CPreviewView::Scroll(int bar, WPARAM wParam) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, bar, &si);
    int pos = si.nPos;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: pos -= 16; break;
    case SB_LINEDOWN: pos += 16; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
    }
    int maxPos = std::max(0, si.nMax - static_cast<int>(si.nPage) + 1);
    pos = std::min(std::max(pos, 0), maxPos);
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
    if (m_bActive) UpdateScrollBars();
    Invalidate(TRUE);
}

// ---- painting ---------------------------------------------------------------

void CPreviewView::OnDraw(CDC* pDC) {
    RECT client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, ::GetSysColor(COLOR_APPWORKSPACE));
    if (!m_bActive) return;
    std::vector<RECT> rects = GetPaperRects();
    for (size_t i = 0; i < rects.size(); ++i)
        DrawPage(pDC, rects[i], m_nCurrentPage + static_cast<UINT>(i));
}

// A sheet with its shadow; on it, when the page exists, the view's drawing
// through a mapping from printer dots to the sheet's pixels, clipped to
// the printable area.
void CPreviewView::DrawPage(CDC* pDC, const RECT& paper, UINT nPage) {
    RECT shadow = {paper.left + kShadow, paper.top + kShadow,
                   paper.right + kShadow, paper.bottom + kShadow};
    pDC->FillSolidRect(shadow, ::GetSysColor(COLOR_BTNSHADOW));
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(WHITE_BRUSH);
    pDC->Rectangle(paper.left - 1, paper.top - 1, paper.right + 1,
                   paper.bottom + 1);
    if (!PageExists(nPage)) return;

    int pw = paper.right - paper.left, ph = paper.bottom - paper.top;
    int saved = pDC->SaveDC();
    RECT printable = {
        paper.left + MulDiv(m_printOffset.x, pw, m_paper.cx),
        paper.top + MulDiv(m_printOffset.y, ph, m_paper.cy),
        paper.left + MulDiv(m_printOffset.x + m_printable.cx, pw, m_paper.cx),
        paper.top + MulDiv(m_printOffset.y + m_printable.cy, ph, m_paper.cy)};
    pDC->IntersectClipRect(printable);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_paper.cx, m_paper.cy);
    pDC->SetViewportExt(pw, ph);
    pDC->SetWindowOrg(-m_printOffset.x, -m_printOffset.y);
    pDC->SetViewportOrg(paper.left, paper.top);

    CPrintInfo* info = m_pPreviewInfo.get();
    info->m_nCurPage = nPage;
    info->m_bContinuePrinting = TRUE;
    info->m_rectDraw = {0, 0, m_printable.cx, m_printable.cy};
    HDC attrib = pDC->m_hAttribDC;
    BOOL printing = pDC->m_bPrinting;
    pDC->m_hAttribDC = m_printerDC.m_hDC;  // device questions: the printer
    pDC->m_bPrinting = TRUE;
    m_pPrintView->OnPrepareDC(pDC, info);
    if (info->m_bContinuePrinting) m_pPrintView->OnPrint(pDC, info);
    pDC->m_hAttribDC = attrib;
    pDC->m_bPrinting = printing;
    pDC->RestoreDC(saved);
}
