// Logoff and shutdown as the main frame hears of them: WM_QUERYENDSESSION
// asks the save question of closing, WM_ENDSESSION ends the program with
// its profile written. The program's document, frame and view; the save
// question answered from the script.
#include <gtest/gtest.h>

#include <string>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CDocument.h"
#include "framework/win/CWnd.h"
#include "tests/win/profile/CProfileTestApp.h"
#include "tests/win/profile/ProfileTestSupport.h"

namespace {

const char kCompany[] = "korvex profile tests";
const char kApp[] = "korvex-end-session-test";

struct GateCase {
    const char* name;
    bool modified;
    int answer;          // to the save question; 0: no question
    bool saveFails;      // the document's folder is gone
    BOOL mayEnd;
    bool stillModified;
    size_t boxes;        // the question and a save error
};

class EndSession : public ::testing::Test {
protected:
    void SetUp() override { m_dir = MakeTempFolder("korvex-end-session"); }
    void TearDown() override { RemoveFolder(m_dir); }

    // The app with doc.kvx open in a folder of its own.
    void Open(CProfileTestApp& app, const std::string& folder) {
        CreateDirectoryA(folder.c_str(), nullptr);
        WriteDocument(folder + "\\doc.kvx", "square");
        app.LoadStdProfileSettings(4);
        app.AddProgramTemplate(TRUE);
        ASSERT_NE(app.OpenDocumentFile((folder + "\\doc.kvx").c_str()), nullptr);
    }
    CDocument* Doc(CProfileTestApp& app) const {
        return app.m_pDocManager->Templates().front()->GetOnlyDocument();
    }
    LRESULT Query(CProfileTestApp& app) {
        return app.m_pMainWnd->SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    }

    std::string m_dir;
};

TEST_F(EndSession, TheSaveQuestionDecidesWhetherTheSessionMayEnd) {
    const GateCase cases[] = {
        {"unchanged", false, 0, false, TRUE, false, 0},
        {"no", true, IDNO, false, TRUE, true, 1},
        {"cancel", true, IDCANCEL, false, FALSE, true, 1},
        {"yes", true, IDYES, false, TRUE, false, 1},
        {"yes, but the save fails", true, IDYES, true, FALSE, true, 2},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProfileTestApp app(kApp, kCompany);
        std::string folder = m_dir + "\\" + std::to_string(&c - cases);
        Open(app, folder);
        if (c.modified) Doc(app)->SetModifiedFlag(TRUE);
        if (c.saveFails) {
            DeleteFileA((folder + "\\doc.kvx").c_str());
            RemoveDirectoryA(folder.c_str());
        }
        if (c.answer) app.m_answers = {c.answer};
        EXPECT_EQ(Query(app), c.mayEnd);
        ASSERT_EQ(app.m_boxes.size(), c.boxes);
        if (c.answer) {
            EXPECT_EQ(app.m_boxes[0].nIDPrompt, static_cast<UINT>(AFX_IDP_ASK_TO_SAVE));
        }
        EXPECT_EQ(Doc(app)->IsModified() != FALSE, c.stillModified);
        // The session goes on after all: nothing else happens.
        app.m_pMainWnd->SendMessage(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        ASSERT_NE(app.m_pMainWnd, nullptr);
        EXPECT_EQ(app.m_boxes.size(), c.boxes);
    }
}

TEST_F(EndSession, TheEndClosesWithoutAQuestionAndWritesTheProfile) {
    CProfileTestApp app(kApp, kCompany);
    Open(app, m_dir + "\\ending");
    Doc(app)->SetModifiedFlag(TRUE);  // said No to at the query
    app.m_pMainWnd->SendMessage(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_boxes.empty());
    // The frame asked the loop to end; the profile is written already.
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    const std::string mru = "Software\\" + app.AppKeyPath() + "\\Recent File List";
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, mru),
              (std::map<std::string, std::string>{{"File1", m_dir + "\\ending\\doc.kvx"}}));
}

}  // namespace
