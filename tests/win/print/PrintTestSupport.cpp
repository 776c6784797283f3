/*
 * Drives the program's printing from tests and looks at what comes out. App() hands out one
 * application object with a live frame, whose template creates CRecordingView through its runtime
 * class, so tests steer and read the view through static members rather than an instance. A print
 * command passes through OnPreparePrinting, which applies the requested pages, then OnPrint, which
 * records each page before drawing it. For the resulting files, take PdfFiles() before printing
 * and pass that list to NewPdfFiles() afterwards.
 */
#include "tests/win/print/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "app/CMainFrame.h"
#include "docview/CKorvexDoc.h"
#include "framework/win/CDC.h"
#include "framework/win/CPrintInfo.h"
#include "framework/win/CSingleDocTemplate.h"
#include "res/resource.h"
#include "tests/win/harness/PrintQueue.h"

IMPLEMENT_DYNCREATE(CRecordingView, CKorvexView)

UINT CRecordingView::s_maxPage = 0;
UINT CRecordingView::s_fromPage = 0;
UINT CRecordingView::s_toPage = 0;
// OnPrint only appends here, so pages of earlier jobs stay until a test clears the list.
std::vector<CPrintedPage> CRecordingView::s_pages;
std::function<void()> CRecordingView::s_whilePrinting;

BOOL CRecordingView::OnPreparePrinting(CPrintInfo* pInfo) {
    if (s_maxPage) pInfo->SetMaxPage(s_maxPage);
    if (!CKorvexView::OnPreparePrinting(pInfo)) return FALSE;
    if (s_fromPage) {
        // The print dialog structure's page numbers count only with PD_PAGENUMS set.
        pInfo->m_pPD->m_pd.Flags |= PD_PAGENUMS;
        pInfo->m_pPD->m_pd.nFromPage = static_cast<WORD>(s_fromPage);
        pInfo->m_pPD->m_pd.nToPage = static_cast<WORD>(s_toPage);
    }
    return TRUE;
}

void CRecordingView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CPrintedPage page = {};
    page.page = pInfo->m_nCurPage;
    page.printing = pDC->IsPrinting();
    page.mapMode = pDC->GetMapMode();
    page.horzRes = pDC->GetDeviceCaps(HORZRES);
    page.vertRes = pDC->GetDeviceCaps(VERTRES);
    POINT pts[2] = {{0, 0}, {page.horzRes, page.vertRes}};
    // Converts with the mapping in force on entry, before the base class draws.
    pDC->LPtoDP(pts, 2);
    page.origin = pts[0];
    page.corner = pts[1];
    // Stored before the callback runs, so the callback already finds the current page in s_pages.
    s_pages.push_back(page);
    if (s_whilePrinting) s_whilePrinting();
    CKorvexView::OnPrint(pDC, pInfo);
}

CPrintTestApp::CPrintTestApp() : CWinApp("korvex") {
    AfxWinInit(this, GetModuleHandleA(nullptr), const_cast<char*>(""),
               SW_SHOWNORMAL);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME,
                                          RUNTIME_CLASS(CKorvexDoc),
                                          RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CRecordingView)));
    // Comes last because OnFileNew needs the template registered above.
    EnsureFrame();
}

void CPrintTestApp::EnsureFrame() {
    if (m_pMainWnd) return;
    OnFileNew();
    SetWindowPos(Frame()->m_hWnd, HWND_TOP, 0, 0, 800, 600, SWP_SHOWWINDOW);
    // A frame destroyed by an earlier test posted the quit message.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    PumpMessages();
}

CRecordingView* CPrintTestApp::View() const {
    for (CView* view : Doc()->GetViews())
        if (auto* v = dynamic_cast<CRecordingView*>(view)) return v;
    return nullptr;
}

CKorvexDoc* CPrintTestApp::Doc() const {
    // Goes through the active view, so the frame must have one.
    CView* active = Frame()->GetActiveView();
    return static_cast<CKorvexDoc*>(active->GetDocument());
}

void CPrintTestApp::Command(UINT nID) {
    Frame()->SendMessage(WM_COMMAND, nID, 0);
    // SendMessage has returned by now; this handles messages the command left posted.
    PumpMessages();
}

CPrintTestApp& App() {
    static CPrintTestApp app;
    app.EnsureFrame();
    return app;
}

void SetSomeShapes() {
    CShapeArray& shapes = App().Doc()->m_shapes;
    shapes.RemoveAll();
    // Each row is x1, y1, x2, y2: the first gives a horizontal line from (100, 100) to (1100,
    // 100).
    const int lines[][4] = {{100, 100, 1100, 100}, {1100, 100, 1100, 1600},
                            {300, 2000, 2000, 3000}};
    for (const auto& l : lines) {
        CShape shape;
        CPoint3D a, b;
        a.x = l[0], a.y = l[1], a.z = 0;
        b.x = l[2], b.y = l[3], b.z = 0;
        shape.Add(a);
        shape.Add(b);
        shapes.Add(shape);
    }
}

void PumpMessages() {
    MSG msg;
    // Runs until the queue is empty; a WM_QUIT is removed like any other message and does not end
    // the loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

static std::string PdfFolder() {
    const char* unixDir = getenv("KORVEX_PDF_DIR");
    if (!unixDir || !*unixDir) return "";
    // Wine maps Z: to the Unix root by default, so /tmp/pdf becomes Z:\tmp\pdf.
    std::string dir = std::string("Z:") + unixDir;
    std::replace(dir.begin(), dir.end(), '/', '\\');
    return dir;
}

std::vector<std::string> PdfFiles() {
    std::vector<std::string> files;
    std::string dir = PdfFolder();
    if (dir.empty()) return files;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir + "\\*.pdf").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    do
        files.push_back(dir + "\\" + data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    // FindNextFileA promises no order, so sorting keeps results repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> NewPdfFiles(const std::vector<std::string>& before) {
    CPrintQueue queue;
    // ADD_FAILURE does not return, so the files present are still listed.
    if (!queue.WaitUntilSettled(120)) ADD_FAILURE() << queue.Describe();
    std::vector<std::string> fresh;
    // Compares paths only: a file rewritten under an old name is not new.
    for (const std::string& f : PdfFiles())
        if (std::find(before.begin(), before.end(), f) == before.end())
            fresh.push_back(f);
    return fresh;
}

int PdfPageCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
    std::smatch m;
    // [^>]*? keeps the match from crossing a closing >, so "/Type /Pages /Kids [3 0 R] /Count 2"
    // yields 2. When /Count comes before /Type, the second pattern takes the first /Count in the
    // file. An unreadable file gives empty text and -1.
    if (!std::regex_search(text, m, std::regex("/Type\\s*/Pages[^>]*?/Count\\s+(\\d+)")) &&
        !std::regex_search(text, m, std::regex("/Count\\s+(\\d+)")))
        return -1;
    return std::stoi(m[1]);
}
