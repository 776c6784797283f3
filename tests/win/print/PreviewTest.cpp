// Print preview in the program's frame: what it puts in place of the view,
// how it maps printer dots onto the sheet, its toolbar's states and page
// count, and the frame as it was after it ends, however it ends.
#include <gtest/gtest.h>

#include <vector>

#include "docview/CKorvexDoc.h"
#include "framework/res/FrameworkIds.h"
#include "framework/win/CControlBar.h"
#include "framework/win/CPreviewView.h"
#include "framework/win/CPrintDialog.h"
#include "framework/win/CStatusBar.h"
#include "tests/win/print/PrintTestSupport.h"

namespace {

// What the frame looks like, to compare before and after a preview.
struct FrameState {
    CView* active;
    HWND pane;
    HMENU menu;
    HACCEL accel;
    std::vector<bool> barsVisible;
    std::string title;
    bool operator==(const FrameState& o) const {
        return active == o.active && pane == o.pane && menu == o.menu &&
               accel == o.accel && barsVisible == o.barsVisible &&
               title == o.title;
    }
};

FrameState StateOf(CFrameWnd* frame) {
    FrameState s;
    s.active = frame->GetActiveView();
    s.pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    s.menu = ::GetMenu(frame->m_hWnd);
    s.accel = frame->m_hAccelTable;
    for (CControlBar* bar : frame->GetControlBars())
        s.barsVisible.push_back(bar->IsVisible() != FALSE);
    char title[256] = "";
    ::GetWindowTextA(frame->m_hWnd, title, sizeof title);
    s.title = title;
    return s;
}

CPreviewView* Preview() {
    return dynamic_cast<CPreviewView*>(App().Frame()->GetActiveView());
}

// The toolbar button's state.
bool Enabled(UINT id) {
    HWND bar = ::GetDlgItem(App().Frame()->m_hWnd, AFX_IDW_PREVIEW_BAR);
    return ::IsWindowEnabled(::GetDlgItem(bar, id)) != FALSE;
}

std::string Text(UINT id) {
    HWND bar = ::GetDlgItem(App().Frame()->m_hWnd, AFX_IDW_PREVIEW_BAR);
    char text[64] = "";
    ::GetWindowTextA(::GetDlgItem(bar, id), text, sizeof text);
    return text;
}

std::string MessageLine() {
    auto* bar = dynamic_cast<CStatusBar*>(
        App().Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    return bar ? bar->GetPaneText(0).GetString() : "(no status bar)";
}

}  // namespace

TEST(Preview, TakesTheViewsPlaceAndGivesItBackHoweverItEnds) {
    CPrintTestApp& app = App();
    CFrameWnd* frame = app.Frame();
    SetSomeShapes();
    FrameState before = StateOf(frame);
    ASSERT_NE(before.menu, nullptr);
    for (UINT close : {UINT(AFX_ID_PREVIEW_CLOSE), UINT(AFX_IDS_PREVIEW_CLOSE), 0u}) {
        app.Command(ID_FILE_PRINT_PREVIEW);
        CPreviewView* preview = Preview();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(frame->m_bInPreview);
        EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), preview->m_hWnd);
        EXPECT_FALSE(::IsWindowVisible(before.pane));
        EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
        EXPECT_EQ(frame->m_hAccelTable, nullptr);
        EXPECT_NE(frame->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
        for (CControlBar* bar : frame->GetControlBars()) {
            int id = bar->GetDlgCtrlID();
            if (id != AFX_IDW_STATUS_BAR && id != AFX_IDW_PREVIEW_BAR) {
                EXPECT_FALSE(bar->IsVisible()) << id;
            }
        }
        EXPECT_EQ(::GetFocus(), preview->m_hWnd);
        // A second preview does not start on top of the first.
        app.Command(ID_FILE_PRINT_PREVIEW);
        EXPECT_EQ(Preview(), preview);

        if (close) {
            app.Command(close);
        } else {
            MSG escape = {preview->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
            EXPECT_TRUE(app.PreTranslateMessage(&escape));
            PumpMessages();
        }
        EXPECT_FALSE(frame->m_bInPreview) << close;
        EXPECT_TRUE(StateOf(frame) == before) << "frame not restored, " << close;
        EXPECT_EQ(frame->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
        EXPECT_TRUE(::IsWindowVisible(before.pane));
        EXPECT_EQ(::GetFocus(), before.pane);
    }
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST(Preview, DrawsPrinterDotsOntoTheSheetAndCountsPages) {
    CPrintTestApp& app = App();
    CPrintDialog printer(FALSE);
    ASSERT_TRUE(printer.GetDefaults());
    HDC hPrinter = printer.CreatePrinterDC();
    ASSERT_NE(hPrinter, nullptr);
    int paperW = GetDeviceCaps(hPrinter, PHYSICALWIDTH);
    int paperH = GetDeviceCaps(hPrinter, PHYSICALHEIGHT);
    int offX = GetDeviceCaps(hPrinter, PHYSICALOFFSETX);
    int offY = GetDeviceCaps(hPrinter, PHYSICALOFFSETY);
    int horz = GetDeviceCaps(hPrinter, HORZRES);
    int vert = GetDeviceCaps(hPrinter, VERTRES);

    app.m_nNumPreviewPages = 0;
    app.Command(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPagesShown(), 1);
    EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_NEXT)) << "a single page";
    EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_PREV));
    EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_PRINT));
    EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_ZOOMIN));
    EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_ZOOMOUT));
    EXPECT_EQ(Text(AFX_ID_PREVIEW_NUMPAGE), "&Two Page");

    CRecordingView::s_pages.clear();
    ::RedrawWindow(preview->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(CRecordingView::s_pages.size(), 1u);
    const CPrintedPage& page = CRecordingView::s_pages[0];
    std::vector<RECT> sheets = preview->GetPaperRects();
    ASSERT_EQ(sheets.size(), 1u);
    const RECT& sheet = sheets[0];
    double scale = double(sheet.right - sheet.left) / paperW;
    EXPECT_NEAR(double(sheet.bottom - sheet.top) / (sheet.right - sheet.left),
                double(paperH) / paperW, 0.01) << "the sheet's proportions";
    EXPECT_TRUE(page.printing);
    EXPECT_EQ(page.page, 1u);
    EXPECT_EQ(page.horzRes, horz) << "the printer answers for the preview";
    EXPECT_EQ(page.vertRes, vert);
    EXPECT_NEAR(page.origin.x, sheet.left + offX * scale, 1.0);
    EXPECT_NEAR(page.origin.y, sheet.top + offY * scale, 1.0);
    EXPECT_NEAR(page.corner.x, sheet.left + (offX + horz) * scale, 1.0);
    EXPECT_NEAR(page.corner.y, sheet.top + (offY + vert) * scale, 1.0);

    app.Command(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(app.m_nNumPreviewPages, 2);
    EXPECT_EQ(preview->GetPagesShown(), 2);
    // A document of one page: the second sheet would be blank, so it is not
    // shown; the one sheet is sized as one of two side by side.
    EXPECT_EQ(preview->GetSheetsShown(), 1);
    std::vector<RECT> halves = preview->GetPaperRects();
    ASSERT_EQ(halves.size(), 1u);
    EXPECT_LE(halves[0].right - halves[0].left, sheet.right - sheet.left);
    EXPECT_EQ(MessageLine(), "Page 1");
    EXPECT_EQ(Text(AFX_ID_PREVIEW_NUMPAGE), "&One Page");
    EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_NEXT));
    CRecordingView::s_pages.clear();
    ::RedrawWindow(preview->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(CRecordingView::s_pages.size(), 1u);

    app.Command(AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoom(), 1);
    EXPECT_EQ(preview->GetPagesShown(), 1);
    EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_ZOOMOUT));
    app.Command(AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_ZOOMIN));
    std::vector<RECT> zoomed = preview->GetPaperRects();
    // Four times the one-page sheet (the fit is of one page again).
    EXPECT_NEAR(zoomed[0].right - zoomed[0].left,
                4.0 * (sheets[0].right - sheets[0].left), 4.0);
    app.Command(AFX_ID_PREVIEW_ZOOMOUT);
    app.Command(AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->GetZoom(), 0);
    EXPECT_EQ(preview->GetPagesShown(), 2);

    app.Command(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(app.m_nNumPreviewPages, 1);
    app.Command(AFX_ID_PREVIEW_CLOSE);

    // The next preview starts with the count the button left.
    for (int stored : {2, 7, 1}) {
        app.m_nNumPreviewPages = stored;
        app.Command(ID_FILE_PRINT_PREVIEW);
        ASSERT_NE(Preview(), nullptr);
        EXPECT_EQ(Preview()->GetPagesShown(), stored >= 2 ? 2 : 1) << stored;
        app.Command(AFX_ID_PREVIEW_CLOSE);
    }
    EXPECT_TRUE(app.m_boxes.empty());
}

// The frame closed with the preview up: everything goes, nothing breaks,
// and the next frame works as before.
TEST(Preview, FrameClosedDuringPreview) {
    CPrintTestApp& app = App();
    app.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    ::DestroyWindow(app.Frame()->m_hWnd);
    PumpMessages();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    app.EnsureFrame();
    app.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    app.Command(AFX_ID_PREVIEW_CLOSE);
    EXPECT_FALSE(app.Frame()->m_bInPreview);
    EXPECT_TRUE(app.m_boxes.empty());
}

// The frame's close (its box, Alt+F4, the system menu's Close: WM_CLOSE)
// ends the preview and leaves the program running; the system menu's Close
// says so on the message line. Once the view is back, close closes.
TEST(Preview, CloseEndsThePreviewFirst) {
    CPrintTestApp& app = App();
    CFrameWnd* frame = app.Frame();
    FrameState before = StateOf(frame);
    app.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);

    HMENU sys = ::GetSystemMenu(frame->m_hWnd, FALSE);
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, MF_SYSMENU),
                       reinterpret_cast<LPARAM>(sys));
    EXPECT_EQ(MessageLine(), "Close print preview mode");
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

    frame->SendMessage(WM_CLOSE, 0, 0);
    PumpMessages();
    ASSERT_EQ(app.m_pMainWnd, frame) << "the program was closed";
    EXPECT_FALSE(frame->m_bInPreview);
    EXPECT_TRUE(StateOf(frame) == before) << "frame not restored";

    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, MF_SYSMENU),
                       reinterpret_cast<LPARAM>(sys));
    EXPECT_EQ(MessageLine(),
              "Close the active window and prompts to save the documents");
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

    frame->SendMessage(WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "closing from the view closes";
    EXPECT_TRUE(app.m_boxes.empty());
    app.EnsureFrame();
}

// The toolbar's borders are drawn around its buttons, never over them, and
// the keys reach its buttons as in a dialog.
TEST(Preview, ToolbarButtonsWholeAndReachedByKeys) {
    CPrintTestApp& app = App();
    app.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    HWND bar = ::GetDlgItem(app.Frame()->m_hWnd, AFX_IDW_PREVIEW_BAR);
    RECT client;
    ::GetClientRect(bar, &client);
    ::MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&client), 2);
    int buttons = 0;
    for (HWND h = ::GetWindow(bar, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(h, &r);
        EXPECT_GE(r.top, client.top) << ::GetDlgCtrlID(h);
        EXPECT_LE(r.bottom, client.bottom) << ::GetDlgCtrlID(h);
        EXPECT_GE(r.left, client.left) << ::GetDlgCtrlID(h);
        ++buttons;
    }
    EXPECT_EQ(buttons, 7);

    // Tab from the pages goes to the first enabled button, Shift+Tab to the
    // last; the disabled ones (Next and Previous Page, Zoom Out) are passed.
    auto tab = [&](HWND from, bool shift) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        BYTE saved = keys[VK_SHIFT];
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG msg = {from, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        EXPECT_TRUE(app.PreTranslateMessage(&msg));
        keys[VK_SHIFT] = saved;
        ::SetKeyboardState(keys);
        return ::GetDlgCtrlID(::GetFocus());
    };
    HWND pages = Preview()->m_hWnd;
    EXPECT_EQ(tab(pages, false), AFX_ID_PREVIEW_PRINT);
    EXPECT_EQ(tab(::GetFocus(), false), AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(tab(::GetFocus(), false), AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(tab(::GetFocus(), false), AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(tab(::GetFocus(), false), AFX_ID_PREVIEW_PRINT) << "round the end";
    EXPECT_EQ(tab(::GetFocus(), true), AFX_ID_PREVIEW_CLOSE);
    ::SetFocus(pages);
    EXPECT_EQ(tab(pages, true), AFX_ID_PREVIEW_CLOSE);

    // Alt+O on a disabled Zoom Out is used up and does nothing; Alt+I zooms.
    MSG altO = {pages, WM_SYSCHAR, 'o', 1 << 29, 0, {0, 0}};
    EXPECT_TRUE(app.PreTranslateMessage(&altO));
    EXPECT_EQ(Preview()->GetZoom(), 0);
    MSG altI = {pages, WM_SYSCHAR, 'i', 1 << 29, 0, {0, 0}};
    EXPECT_TRUE(app.PreTranslateMessage(&altI));
    PumpMessages();
    EXPECT_EQ(Preview()->GetZoom(), 1);

    // Escape on a button ends the preview.
    HWND close = ::GetDlgItem(bar, AFX_ID_PREVIEW_CLOSE);
    ::SetFocus(close);
    MSG escape = {close, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(app.PreTranslateMessage(&escape));
    PumpMessages();
    EXPECT_FALSE(app.Frame()->m_bInPreview);
    EXPECT_TRUE(app.m_boxes.empty());
}

// In two-page mode the second sheet is shown only when that page exists.
TEST(Preview, TwoPagesShowOnlyPagesThatExist) {
    struct Row {
        UINT maxPage;        // 0: the count is not told (one page)
        int nextPresses;
        int sheets;
        const char* line;
    };
    const Row rows[] = {
        {0, 0, 1, "Page 1"},
        {3, 0, 2, "Pages 1-2"},
        {3, 1, 2, "Pages 2-3"},
        {2, 0, 2, "Pages 1-2"},
        {1, 0, 1, "Page 1"},
    };
    CPrintTestApp& app = App();
    for (const Row& row : rows) {
        CRecordingView::s_maxPage = row.maxPage;
        app.m_nNumPreviewPages = 2;
        app.Command(ID_FILE_PRINT_PREVIEW);
        CPreviewView* preview = Preview();
        ASSERT_NE(preview, nullptr) << row.maxPage;
        for (int i = 0; i < row.nextPresses; ++i) app.Command(AFX_ID_PREVIEW_NEXT);
        EXPECT_EQ(preview->GetSheetsShown(), row.sheets) << row.line;
        EXPECT_EQ(preview->GetPaperRects().size(), size_t(row.sheets)) << row.line;
        EXPECT_EQ(MessageLine(), row.line);
        CRecordingView::s_pages.clear();
        ::RedrawWindow(preview->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(CRecordingView::s_pages.size(), size_t(row.sheets)) << row.line;
        app.Command(AFX_ID_PREVIEW_CLOSE);
    }
    CRecordingView::s_maxPage = 0;
    app.m_nNumPreviewPages = 1;
    EXPECT_TRUE(app.m_boxes.empty());
}
