// Which class handles which command, asked of the running program's frame
// the way the framework asks it (the route view -> document -> frame ->
// application, with handler information and without running anything), and
// whether that class's own message map lists the command or a framework
// base class's map does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CDocument.h"
#include "framework/win/CView.h"
#include "res/resource.h"
#include "tests/win/frame/FrameTestApp.h"

namespace {

enum Listed { kNobody, kOwnMap, kInherited };

struct RouteRow {
    UINT first, last;
    const char* handler;  // "" when no class handles it
    Listed listed;
};

const RouteRow kRoutes[] = {
    {ID_FILE_NEW, ID_FILE_NEW, "CKorvexApp", kOwnMap},
    {ID_FILE_OPEN, ID_FILE_OPEN, "CKorvexApp", kOwnMap},
    {ID_FILE_SAVE, ID_FILE_SAVE, "CKorvexDoc", kInherited},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, "CKorvexDoc", kInherited},
    {ID_FILE_IMPORT, ID_FILE_IMPORT, "CKorvexView", kOwnMap},
    {ID_FILE_PRINT, ID_FILE_PRINT, "CKorvexView", kOwnMap},
    {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_DIRECT, "CKorvexView", kOwnMap},
    {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PREVIEW, "CKorvexView", kOwnMap},
    {ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP, "CKorvexApp", kOwnMap},
    {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, "CKorvexApp", kInherited},
    {ID_APP_EXIT, ID_APP_EXIT, "CKorvexApp", kInherited},
    {ID_EDIT_UNDO, ID_EDIT_UNDO, "", kNobody},
    {ID_EDIT_CUT, ID_EDIT_CUT, "", kNobody},
    {ID_EDIT_COPY, ID_EDIT_COPY, "", kNobody},
    {ID_EDIT_PASTE, ID_EDIT_PASTE, "", kNobody},
    {ID_VIEW_TOOLBAR, ID_VIEW_TOOLBAR, "CMainFrame", kInherited},
    {ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, "CMainFrame", kInherited},
    {ID_VIEW_SHAPES, ID_VIEW_SHAPES, "CKorvexView", kOwnMap},
    {ID_APP_ABOUT, ID_APP_ABOUT, "CKorvexApp", kOwnMap},
    // Pane switching belongs to every view; without a splitter its update
    // handler keeps it disabled.
    {ID_NEXT_PANE, ID_NEXT_PANE, "CKorvexView", kInherited},
    {ID_PREV_PANE, ID_PREV_PANE, "CKorvexView", kInherited},
};

// Whether entry is one of the entries of target's most derived map.
bool InOwnMap(CCmdTarget* target, const AFX_MSGMAP_ENTRY* entry) {
    for (const AFX_MSGMAP_ENTRY* e = target->GetMessageMap()->lpEntries; e->pfn; ++e)
        if (e == entry) return true;
    return false;
}

// The command ids a target's own map lists, in order.
std::vector<UINT> OwnCommands(CCmdTarget* target) {
    std::vector<UINT> ids;
    for (const AFX_MSGMAP_ENTRY* e = target->GetMessageMap()->lpEntries; e->pfn; ++e)
        if (e->nMessage == WM_COMMAND && e->nCode == CN_COMMAND) ids.push_back(e->nID);
    return ids;
}

class RoutingTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.Start());
        frame = app.Frame();
        ASSERT_NE(nullptr, frame);
    }
    CFrameTestApp app;
    CSpyFrame* frame = nullptr;
};

TEST_F(RoutingTableTest, EveryCommandReachesTheClassThatHandlesIt) {
    for (const RouteRow& row : kRoutes) {
        for (UINT id = row.first; id <= row.last; ++id) {
            SCOPED_TRACE(id);
            AFX_CMDHANDLERINFO info;
            BOOL handled = frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info);
            EXPECT_EQ(row.listed != kNobody, handled != FALSE);
            if (!handled) continue;
            EXPECT_EQ(row.handler, ProgramClassOf(info.pTarget));
            EXPECT_EQ(row.listed == kOwnMap, InOwnMap(info.pTarget, info.pEntry))
                << (row.listed == kOwnMap ? "expected in its own map"
                                          : "expected from a base class's map");
        }
    }
}

TEST_F(RoutingTableTest, AskingWhoHandlesACommandRunsNothing) {
    frame->m_dispatched.clear();
    app.m_boxes.clear();
    for (const RouteRow& row : kRoutes) {
        AFX_CMDHANDLERINFO info;
        frame->OnCmdMsg(row.first, CN_COMMAND, nullptr, &info);
    }
    app.Idle();
    EXPECT_TRUE(app.m_boxes.empty());
    EXPECT_NE(nullptr, app.Frame());
    EXPECT_TRUE(frame->ToolBar().IsWindowVisible());
    EXPECT_TRUE(frame->StatusBar().IsWindowVisible());
}

TEST_F(RoutingTableTest, TheProgramsOwnMapsListTheirCommandsInOrder) {
    CView* view = frame->GetActiveView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ((std::vector<UINT>{ID_APP_ABOUT, ID_FILE_NEW, ID_FILE_OPEN,
                                 ID_FILE_PRINT_SETUP}),
              OwnCommands(&app));
    EXPECT_EQ((std::vector<UINT>{ID_FILE_IMPORT, ID_VIEW_SHAPES, ID_FILE_PRINT,
                                 ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}),
              OwnCommands(view));
    EXPECT_TRUE(OwnCommands(frame->GetActiveDocument()).empty());
    // The frame's one entry: window creation.
    const AFX_MSGMAP_ENTRY* entries =
        static_cast<CCmdTarget*>(frame)->GetMessageMap()->lpEntries;
    EXPECT_EQ(static_cast<UINT>(WM_CREATE), entries[0].nMessage);
    EXPECT_EQ(nullptr, entries[1].pfn);
}

}  // namespace
