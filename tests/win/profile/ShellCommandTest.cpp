// ProcessShellCommand with the program's template: whether start-up goes on,
// the main window it leaves, and the exit code a run that ends at start-up
// returns.
#include <gtest/gtest.h>

#include <string>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CCommandLineInfo.h"
#include "framework/win/CDocManager.h"
#include "framework/win/CDocument.h"
#include "framework/win/CRecentFileList.h"
#include "framework/win/CWnd.h"
#include "tests/win/profile/CProfileTestApp.h"
#include "tests/win/profile/ProfileTestSupport.h"

namespace {

const char kCompany[] = "korvex profile tests";
const char kApp[] = "korvex-shell-test";

// Holds copies of what Start saw, not pointers, so the tests can still read the outcome after the
// window and the document are gone.
struct StartResult {
    BOOL goOn;
    bool mainWindow;
    int exitCode;
    std::string path;  // of the open document, "" without one
};

// Plays start-up and exit in one go: settings and one template first, then the command line, then
// ProcessShellCommand, then ExitInstance. The caller keeps the app, so message boxes and recent
// files can be inspected afterwards in the state that ExitInstance left them.
StartResult Start(CProfileTestApp& app, bool brokenTemplate = false) {
    app.LoadStdProfileSettings(4);
    if (brokenTemplate)
        app.AddBrokenTemplate();
    else
        app.AddProgramTemplate(FALSE);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    StartResult run;
    run.goOn = app.ProcessShellCommand(info);
    // Recorded before the DestroyWindow below, so it tells what ProcessShellCommand itself left
    // behind.
    run.mainWindow = app.m_pMainWnd != nullptr;
    // front() needs a non-empty template list, which is why one of the two branches above has to
    // run first.
    CDocument* doc = app.m_pDocManager->Templates().front()->GetOnlyDocument();
    // "" stands both for no document and for a document without a path, so a test that expects ""
    // relies on goOn and mainWindow to tell the two apart.
    run.path = doc ? std::string(doc->GetPathName()) : "";
    if (!run.goOn && app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    run.exitCode = app.ExitInstance();
    return run;
}

class ShellCommand : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTempFolder("korvex-shell");
        m_doc = m_dir + "\\doc.kvx";
        WriteDocument(m_doc, "square");
    }
    void TearDown() override { RemoveFolder(m_dir); }
    std::string m_dir, m_doc;
};

TEST_F(ShellCommand, NewAndOpenGoOnWithTheMainWindow) {
    {
        // The inner block ends this app's life before the loop below builds the next one, so two
        // apps never exist at once.
        CProfileTestApp app(kApp, kCompany, "");
        StartResult run = Start(app);
        EXPECT_TRUE(run.goOn);
        EXPECT_TRUE(run.mainWindow);
        EXPECT_EQ(run.path, "");
        EXPECT_EQ(run.exitCode, 0);
    }
    for (const std::string& cmdLine :
         {"\"" + m_doc + "\"", "/dde \"" + m_doc + "\"", "/P " + m_doc}) {
        // Upper-case "/P" is expected to open the document and go on running, unlike the
        // lower-case "/p" in the tests below.
        SCOPED_TRACE(cmdLine);
        CProfileTestApp app(kApp, kCompany, cmdLine.c_str());
        StartResult run = Start(app);
        EXPECT_TRUE(run.goOn);
        EXPECT_TRUE(run.mainWindow);
        EXPECT_EQ(run.path, m_doc);
        // The opened path must still be at index 0 after ExitInstance has run.
        EXPECT_STREQ((*app.m_pRecentFileList)[0], m_doc.c_str());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(app.m_boxes.empty());
    }
}

TEST_F(ShellCommand, ADocumentThatCannotBeOpenedEndsWithCode1AndNoWindow) {
    const std::string missing = m_dir + "\\missing.kvx";
    for (const std::string& cmdLine :
         {missing, "/p " + missing, "/pt " + missing + " PDF wineps.drv CUPS:PDF"}) {
        SCOPED_TRACE(cmdLine);
        CProfileTestApp app(kApp, kCompany, cmdLine.c_str());
        StartResult run = Start(app);
        EXPECT_FALSE(run.goOn);
        EXPECT_FALSE(run.mainWindow);
        EXPECT_EQ(run.exitCode, CWinApp::exitOpenFailed);
        // ASSERT rather than EXPECT, because the next line indexes m_boxes[0].
        ASSERT_EQ(app.m_boxes.size(), 1u);  // the load error, nothing printed
        EXPECT_NE(app.m_boxes[0].text.find("missing.kvx"), std::string::npos);
        // A path that failed to open must not enter the recent list: slot 0 stays empty.
        EXPECT_STREQ((*app.m_pRecentFileList)[0], "");
    }
}

// "/p" and "/pt" name no document: the framework's message for a failed
// open (the file messages would begin with an empty name), nothing printed.
TEST_F(ShellCommand, PrintWithoutADocumentEndsWithCode1AndNoWindow) {
    for (const char* cmdLine : {"/p", "/pt", "-p"}) {
        SCOPED_TRACE(cmdLine);
        CProfileTestApp app(kApp, kCompany, cmdLine);
        StartResult run = Start(app);
        EXPECT_FALSE(run.goOn);
        EXPECT_FALSE(run.mainWindow);
        EXPECT_EQ(run.exitCode, CWinApp::exitOpenFailed);
        ASSERT_EQ(app.m_boxes.size(), 1u);
        EXPECT_EQ(app.m_boxes[0].text, "Failed to open document.");
        EXPECT_STREQ((*app.m_pRecentFileList)[0], "");
    }
}

TEST_F(ShellCommand, ADocumentThatCannotBeMadeEndsWithCode2) {
    for (const char* cmdLine : {"", "/dde"}) {
        SCOPED_TRACE(cmdLine);
        CProfileTestApp app(kApp, kCompany, cmdLine);
        // With the broken template even an empty command line fails, and the code differs from
        // that of a failed open.
        StartResult run = Start(app, true);
        EXPECT_FALSE(run.goOn);
        EXPECT_FALSE(run.mainWindow);
        EXPECT_EQ(run.exitCode, CWinApp::exitStartFailed);
        ASSERT_FALSE(app.m_boxes.empty());
        // Looks at the last box, so earlier ones are tolerated as long as the run ends with this
        // prompt.
        EXPECT_EQ(app.m_boxes.back().nIDPrompt,
                  static_cast<UINT>(AFX_IDP_FAILED_TO_CREATE_DOC));
    }
}

TEST_F(ShellCommand, UnregisterEndsWithCode0) {
    CProfileTestApp app(kApp, kCompany, "/unregister");
    StartResult run = Start(app);
    EXPECT_FALSE(run.goOn);
    EXPECT_FALSE(run.mainWindow);
    // goOn is false as in the failures above, so the exit code is what marks this early end as a
    // success.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(app.m_bProfileUnregistered);
}

}  // namespace
