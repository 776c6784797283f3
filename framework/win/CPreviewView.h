// Print preview: a view that takes the place of the printing view in its
// frame, with the preview toolbar above it, and shows the pages as the
// printer would print them: each sheet of paper in its proportions, scaled
// into the window, with the view's drawing in printer dots mapped onto it.
// Closing it puts the frame back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/win/CDC.h"
#include "framework/win/CDialogBar.h"
#include "framework/win/CPageImageChoice.h"
#include "framework/win/CPreviewPageImages.h"
#include "framework/win/CView.h"
#include "framework/win/HandleOwners.h"

class CControlBar;
class CPrintInfo;
struct PreviewPlacement;

class CPreviewView : public CView {
    DECLARE_DYNAMIC(CPreviewView)
public:
    // Starts the preview of pPrintView in its frame. FALSE when it could
    // not start (the reason has been reported) or one is running already.
    // A page of lines is shown from a page image from imageFromPoints
    // points on (a benchmark draws both ways).
    static BOOL Begin(CView* pPrintView,
                      int64_t imageFromPoints = CPageImageChoice::kPreviewImageFromPoints);
    // Ends it: the frame gets back its view, bars, menu, keys, title and
    // focus, and this view is destroyed.
    void Close();

    ~CPreviewView() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDraw(CDC* pDC) override;

    // What the toolbar shows: the pages side by side the sheets are sized
    // for, and of them the sheets drawn (a page with nothing to print is
    // not shown as a blank sheet).
    int GetPagesShown() const { return m_nZoom ? 1 : m_nPages; }
    int GetSheetsShown() const { return m_nSheets; }
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    int GetZoom() const { return m_nZoom; }
    // The sheets on the screen now, in client coordinates.
    std::vector<RECT> GetPaperRects() const;

    DECLARE_MESSAGE_MAP()

protected:
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNumPageChange();
    void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    void OnNextPage();
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnPrevPage();
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnZoomIn();
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnZoomOut();
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(HDC) { return TRUE; }
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);

private:
    CPreviewView() = default;
    void Enter(CView* pPrintView, std::unique_ptr<CPrintInfo> info);
    void SaveAndHideFrameParts();
    void RestoreFrameParts();
    void EndPrinting();

    BOOL PageExists(UINT nPage);
    int CountSheets();
    void PagesChanged();
    // The sheets' arithmetic for the window as it is now.
    PreviewPlacement Placement() const;
    void UpdateScrollBars();
    void Scroll(int bar, WPARAM wParam);
    void DrawPage(CDC* pDC, const RECT& paper, UINT nPage);
    // A large drawing of lines shows what prints: the printer's page image,
    // scaled onto the sheet. False when the page is drawn as vectors.
    bool DrawPageImage(CDC* pDC, const RECT& paper, UINT nPage);
    std::unique_ptr<PageImage> MakePageImage(UINT nPage);

    // The printer's page in dots: the sheet, and the printable area on it.
    SIZE m_paper = {1, 1};
    POINT m_printOffset = {0, 0};
    SIZE m_printable = {1, 1};

    CView* m_pPrintView = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    CDC m_printerDC;
    CDialogBar m_toolBar;
    CPreviewPageImages m_pageImages;
    int64_t m_imageFromPoints = CPageImageChoice::kPreviewImageFromPoints;

    int m_nPages = 1;          // 1 or 2 side by side
    UINT m_nCurrentPage = 1;   // the first page shown
    int m_nSheets = 1;         // pages shown that exist
    int m_nZoom = 0;           // 0: whole pages; 1, 2: twice, four times
    POINT m_scroll = {0, 0};   // while zoomed

    // The frame as it was.
    BOOL m_bActive = FALSE;
    HWND m_hFocus = nullptr;
    OwnedMenu m_menu;
    HACCEL m_hAccel = nullptr;
    CString m_strTitle;
    std::vector<CControlBar*> m_hiddenBars;
};
