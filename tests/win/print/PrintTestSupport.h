// The program's document and frame with a view that records what printing
// hands it, an application that records the framework's message boxes, and
// the PDF files the test queue writes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "docview/CKorvexView.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CWinApp.h"

class CKorvexDoc;

// What OnPrint was given, page by page.
struct CPrintedPage {
    UINT page;
    BOOL printing;
    int mapMode;
    int horzRes, vertRes;   // asked of the DC
    POINT origin, corner;   // device points of (0, 0) and (HORZRES, VERTRES)
};

class CRecordingView : public CKorvexView {
    DECLARE_DYNCREATE(CRecordingView)
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // Set by a test before it prints: the page count (0: not told) and the
    // page range asked for (from 0: all).
    static UINT s_maxPage;
    static UINT s_fromPage, s_toPage;
    static std::vector<CPrintedPage> s_pages;
    // Runs inside OnPrint, while the job is being sent, when set.
    static std::function<void()> s_whilePrinting;
};

class CPrintTestApp : public CWinApp {
public:
    CPrintTestApp();
    int DoMessageBox(const char* text, UINT, UINT) override {
        m_boxes.push_back(text);
        return IDOK;
    }
    CFrameWnd* Frame() const { return static_cast<CFrameWnd*>(m_pMainWnd); }
    CRecordingView* View() const;
    CKorvexDoc* Doc() const;
    // A frame again after a test destroyed it.
    void EnsureFrame();
    // Sends command nID to the frame, as a menu would.
    void Command(UINT nID);
    std::vector<std::string> m_boxes;
};

CPrintTestApp& App();

// Three visible shapes on the page, in printer dots.
void SetSomeShapes();

void PumpMessages();

// The PDF files now in the test queue's folder.
std::vector<std::string> PdfFiles();
// The files beside `before` once every job sent so far has printed: a job
// reaches the queue before the print call that sent it returns, and its file
// is whole once the queue no longer holds it. A job that failed, a stopped
// printer or a queue that never empties fails the test, with the queue's
// status.
std::vector<std::string> NewPdfFiles(const std::vector<std::string>& before);
// The page count a PDF file declares.
int PdfPageCount(const std::string& path);
