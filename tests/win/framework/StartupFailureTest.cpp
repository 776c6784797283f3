// When the document, its frame or its view can't be made, the framework
// says "Failed to create empty document.", leaves no main window and no
// half-made document behind.
#include <gtest/gtest.h>

#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CSingleDocTemplate.h"
#include "framework/win/CView.h"
#include "tests/win/framework/FrameworkTestApp.h"

// Not dynamically creatable: the template can't make it.
class CUncreatableDoc : public CDocument {
    DECLARE_DYNAMIC(CUncreatableDoc)
};
IMPLEMENT_DYNAMIC(CUncreatableDoc, CDocument)

namespace {

// Counts the CCountedDoc objects now alive, since their constructor and destructor keep it in
// step. Zero after a failed open shows that a document made on the way was deleted again.
int g_liveDocuments = 0;

class CCountedDoc : public CDocument {
    DECLARE_DYNCREATE(CCountedDoc)
public:
    CCountedDoc() { ++g_liveDocuments; }
    ~CCountedDoc() override { --g_liveDocuments; }
};
IMPLEMENT_DYNCREATE(CCountedDoc, CDocument)

class CPlainView : public CView {
    DECLARE_DYNCREATE(CPlainView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

class CFailingView : public CPlainView {
    DECLARE_DYNCREATE(CFailingView)
protected:
    // Answering WM_CREATE with -1 makes Windows destroy the new window and the creation call
    // return null, so here the view object exists but its window fails.
    int OnCreate(LPCREATESTRUCTA) { return -1; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFailingView, CPlainView)
BEGIN_MESSAGE_MAP(CFailingView, CPlainView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CFailingFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CFailingFrame)
protected:
    int OnCreate(LPCREATESTRUCTA lpcs) {
        // The base class does its creation work first, so the failure comes when there is already
        // something to undo.
        if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
        return -1;  // as a frame whose toolbar could not be loaded
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFailingFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CFailingFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

struct FailureRow {
    const char* what;
    CRuntimeClass* doc;
    CRuntimeClass* frame;
    CRuntimeClass* view;
};

TEST(StartupFailure, NothingIsLeftAndTheUserIsTold) {
    const FailureRow rows[] = {
        {"document", RUNTIME_CLASS(CUncreatableDoc), RUNTIME_CLASS(CFrameWnd),
         RUNTIME_CLASS(CPlainView)},
        {"frame", RUNTIME_CLASS(CCountedDoc), RUNTIME_CLASS(CFailingFrame),
         RUNTIME_CLASS(CPlainView)},
        {"view", RUNTIME_CLASS(CCountedDoc), RUNTIME_CLASS(CFrameWnd),
         RUNTIME_CLASS(CFailingView)},
    };
    // Each row fails one step later than the row before. CUncreatableDoc never touches
    // g_liveDocuments, so the check for zero only tells something in the frame and view rows.
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        // A new application for each row, so that boxes starts empty and one message means one
        // message from this row.
        CFrameworkTestApp app;
        app.AddDocTemplate(
            new CSingleDocTemplate(500, row.doc, row.frame, row.view));
        EXPECT_EQ(app.OpenDocumentFile(nullptr), nullptr);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        // ASSERT rather than EXPECT, because the next line indexes the first element.
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0], "Failed to create empty document.");
        EXPECT_EQ(g_liveDocuments, 0);
        PumpMessages();
    }
}

TEST(StartupFailure, ASecondNewReusesTheDocumentAndFrame) {
    CFrameworkTestApp app;
    app.AddDocTemplate(new CSingleDocTemplate(500, RUNTIME_CLASS(CCountedDoc),
                                              RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CPlainView)));
    CDocument* first = app.OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    CWnd* frame = app.m_pMainWnd;
    // Without the modified flag the second open would have nothing to ask about, and the No answer
    // below would go untested.
    first->SetModifiedFlag(TRUE);
    app.answer = IDNO;  // "Save changes to Untitled?" -> No
    EXPECT_EQ(app.OpenDocumentFile(nullptr), first);
    EXPECT_EQ(app.m_pMainWnd, frame);
    // The one box is the question about saving; a failure message would make it two.
    EXPECT_EQ(app.boxes.size(), 1u);
    EXPECT_FALSE(first->IsModified());
    // The equal pointer alone could hide a second document that was made and dropped or leaked; a
    // leaked one would show here.
    EXPECT_EQ(g_liveDocuments, 1);
    // The document is unmodified by now, so closing has no changes to ask about. SendMessage
    // returns after the close is handled, so the checks need no pumping first.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(g_liveDocuments, 0);
    PumpMessages();
}

}  // namespace
