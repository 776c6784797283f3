// Command routing through a real frame, view, document and application:
// the first target on the route view -> document -> frame -> application
// whose maps list a command runs it; a handler that declines (an
// ON_COMMAND_EX handler returning FALSE) lets the walk go on; the same walk
// answers "enabled?". Every handler records itself, so each row checks the
// whole sequence of handlers that ran, not only the last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/CFileException.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CDocument.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CSingleDocTemplate.h"
#include "framework/win/CView.h"
#include "tests/win/framework/FrameworkTestApp.h"

namespace {

std::vector<std::string> g_calls;

enum : UINT {
    ID_SHARED = 40001,   // listed by all four
    ID_DOC_AND_UP,       // document, frame and application
    ID_FRAME_AND_UP,     // frame and application
    ID_APP_ONLY,
    ID_NOBODY,
    ID_DISABLED,         // the view handles it, but its update handler disables it
    ID_BASE_ONLY,        // only the view's base class lists it
    ID_THROWS_FILE,
    ID_THROWS_MEMORY,
    ID_VIEW_DECLINES,    // the view declines, the document takes it
    ID_ALL_DECLINE,      // every target declines
    ID_BOTH_VIEW_MAPS,   // the view's map and its base's map list it
    ID_UPDATED_BY_DOC,   // the document's update handler enables it
    ID_UPDATED_TWICE,    // update handlers in the view and the frame
    ID_RANGE_FIRST = 40100,
    ID_RANGE_LAST = 40109,
};

class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
public:
    void OnShared() { g_calls.push_back("doc"); }
    void OnDocAndUp() { g_calls.push_back("doc"); }
    BOOL OnDecline(UINT) {
        g_calls.push_back("doc declines");
        return FALSE;
    }
    void OnUpdateByDoc(CCmdUI* pCmdUI) {
        g_calls.push_back("doc update");
        pCmdUI->Enable(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(ID_SHARED, OnShared)
    ON_COMMAND(ID_DOC_AND_UP, OnDocAndUp)
    ON_COMMAND(ID_VIEW_DECLINES, OnDocAndUp)
    ON_COMMAND_EX(ID_ALL_DECLINE, OnDecline)
    ON_UPDATE_COMMAND_UI(ID_UPDATED_BY_DOC, OnUpdateByDoc)
END_MESSAGE_MAP()

class CRouteViewBase : public CView {
    DECLARE_DYNAMIC(CRouteViewBase)
public:
    void OnDraw(CDC*) override {}
    void OnBaseOnly() { g_calls.push_back("view base"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNAMIC(CRouteViewBase, CView)
BEGIN_MESSAGE_MAP(CRouteViewBase, CView)
    ON_COMMAND(ID_BASE_ONLY, OnBaseOnly)
    ON_COMMAND(ID_BOTH_VIEW_MAPS, OnBaseOnly)
END_MESSAGE_MAP()

class CRouteView : public CRouteViewBase {
    DECLARE_DYNCREATE(CRouteView)
public:
    void OnShared() { g_calls.push_back("view"); }
    void OnDisabled() { g_calls.push_back("view disabled"); }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnRange(UINT nID) {
        g_calls.push_back("view range " + std::to_string(nID - ID_RANGE_FIRST));
    }
    void OnThrowsFile() {
        AfxThrowFileException(CFileException::accessDenied, 5, "C:\\locked.kvx");
    }
    void OnThrowsMemory() { AfxThrowMemoryException(); }
    BOOL OnDecline(UINT) {
        g_calls.push_back("view declines");
        return FALSE;
    }
    void OnUpdateTwice(CCmdUI*) { g_calls.push_back("view update"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CRouteViewBase)
BEGIN_MESSAGE_MAP(CRouteView, CRouteViewBase)
    ON_COMMAND(ID_SHARED, OnShared)
    ON_COMMAND(ID_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
    ON_COMMAND(ID_THROWS_FILE, OnThrowsFile)
    ON_COMMAND(ID_THROWS_MEMORY, OnThrowsMemory)
    ON_COMMAND_EX(ID_VIEW_DECLINES, OnDecline)
    ON_COMMAND_EX(ID_ALL_DECLINE, OnDecline)
    ON_COMMAND(ID_BOTH_VIEW_MAPS, OnShared)
    ON_UPDATE_COMMAND_UI(ID_UPDATED_TWICE, OnUpdateTwice)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
public:
    void OnShared() { g_calls.push_back("frame"); }
    void OnFrameAndUp() { g_calls.push_back("frame"); }
    BOOL OnDecline(UINT) {
        g_calls.push_back("frame declines");
        return FALSE;
    }
    void OnUpdateTwice(CCmdUI* pCmdUI) {
        g_calls.push_back("frame update");
        pCmdUI->Enable(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
    ON_COMMAND(ID_SHARED, OnShared)
    ON_COMMAND(ID_DOC_AND_UP, OnFrameAndUp)
    ON_COMMAND(ID_FRAME_AND_UP, OnFrameAndUp)
    ON_COMMAND_EX(ID_ALL_DECLINE, OnDecline)
    ON_UPDATE_COMMAND_UI(ID_UPDATED_TWICE, OnUpdateTwice)
    ON_UPDATE_COMMAND_UI(ID_UPDATED_BY_DOC, OnUpdateTwice)
END_MESSAGE_MAP()

class CRouteApp : public CFrameworkTestApp {
public:
    void OnShared() { g_calls.push_back("app"); }
    BOOL OnDecline(UINT) {
        g_calls.push_back("app declines");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteApp, CFrameworkTestApp)
    ON_COMMAND(ID_SHARED, OnShared)
    ON_COMMAND(ID_DOC_AND_UP, OnShared)
    ON_COMMAND(ID_FRAME_AND_UP, OnShared)
    ON_COMMAND(ID_APP_ONLY, OnShared)
    ON_COMMAND(ID_VIEW_DECLINES, OnShared)
    ON_COMMAND_EX(ID_ALL_DECLINE, OnDecline)
    ON_COMMAND(ID_UPDATED_BY_DOC, OnShared)
    ON_COMMAND(ID_UPDATED_TWICE, OnShared)
END_MESSAGE_MAP()

class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        app.AddDocTemplate(new CSingleDocTemplate(
            500, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
            RUNTIME_CLASS(CRouteView)));
        ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
        ASSERT_NE(app.m_pMainWnd, nullptr);
    }
    void TearDown() override {
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        PumpMessages();
    }
    // Sends the command as a menu would: the handlers that ran, in order.
    std::vector<std::string> Run(UINT id) {
        g_calls.clear();
        app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return g_calls;
    }
    // Asks the route whether the command is enabled: the update handlers
    // that ran, in order.
    std::vector<std::string> Update(UINT id, bool* enabled) {
        g_calls.clear();
        CTestCmdUI state;
        state.m_nID = id;
        state.DoUpdate(static_cast<CFrameWnd*>(app.m_pMainWnd), TRUE);
        *enabled = state.m_bEnabled != FALSE;
        return g_calls;
    }
    CRouteApp app;
};

using Calls = std::vector<std::string>;

struct RouteRow {
    UINT id;
    Calls ran;       // every handler the command met, in the order it ran
    Calls updates;   // the update handlers asked for its menu item
    bool enabled;
};

TEST_F(Routing, EachCommandRunsTheHandlersOnItsRouteInOrder) {
    const RouteRow rows[] = {
        {ID_SHARED, {"view"}, {}, true},
        {ID_BASE_ONLY, {"view base"}, {}, true},
        {ID_BOTH_VIEW_MAPS, {"view"}, {}, true},
        {ID_DOC_AND_UP, {"doc"}, {}, true},
        {ID_FRAME_AND_UP, {"frame"}, {}, true},
        {ID_APP_ONLY, {"app"}, {}, true},
        {ID_RANGE_FIRST, {"view range 0"}, {}, true},
        {ID_RANGE_LAST, {"view range 9"}, {}, true},
        {ID_VIEW_DECLINES, {"view declines", "doc"}, {}, true},
        {ID_ALL_DECLINE,
         {"view declines", "doc declines", "frame declines", "app declines"},
         {},
         true},
        {ID_NOBODY, {}, {}, false},
        // An update handler decides; the first one on the route is the only
        // one asked, also by the command itself before it runs, and a
        // disabled command does not run.
        {ID_DISABLED, {}, {}, false},
        {ID_UPDATED_BY_DOC, {"doc update", "app"}, {"doc update"}, true},
        {ID_UPDATED_TWICE, {"view update", "app"}, {"view update"}, true},
    };
    for (const RouteRow& row : rows) {
        SCOPED_TRACE("command " + std::to_string(row.id));
        bool enabled = false;
        Calls updates = Update(row.id, &enabled);
        EXPECT_EQ(updates, row.updates);
        EXPECT_EQ(enabled, row.enabled);
        EXPECT_EQ(Run(row.id), row.ran);
    }
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(Routing, HandlerInfoNamesTheTargetWithoutRunningIt) {
    auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    AFX_CMDHANDLERINFO info;
    ASSERT_TRUE(frame->OnCmdMsg(ID_DOC_AND_UP, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(info.pTarget->IsKindOf(RUNTIME_CLASS(CRouteDoc)));
    ASSERT_TRUE(frame->OnCmdMsg(ID_APP_ONLY, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &app);
    EXPECT_FALSE(frame->OnCmdMsg(ID_NOBODY, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Routing, AnErrorInACommandIsReportedOnceAndTheProgramGoesOn) {
    EXPECT_EQ(Run(ID_THROWS_FILE), Calls{});
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_NE(app.boxes[0].find("C:\\locked.kvx"), std::string::npos)
        << app.boxes[0];
    EXPECT_EQ(Run(ID_THROWS_MEMORY), Calls{});
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_FALSE(app.boxes[1].empty());
    EXPECT_EQ(Run(ID_SHARED), Calls{"view"});  // still alive and routing
}

}  // namespace
