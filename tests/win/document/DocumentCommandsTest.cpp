// The File commands as the user gives them: Open and Save As through the
// system's real dialogs (answered by finding their windows), and the save
// question before New, Open and closing the program.
#include <gtest/gtest.h>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CFrameWnd.h"
#include "tests/win/document/CDialogAnswerer.h"
#include "tests/win/document/CDocumentTestApp.h"
#include "tests/win/document/DocumentTestSupport.h"

namespace {

// The order matters: the tests expect index 0, the program's own type, to be selected when a
// dialog opens.
const std::vector<std::string> kFileTypes = {"Marnoquil Files(*.kvx)",
                                             "All Files (*.*)"};

// Both ends of a test reset the application, so that boxes, answers and armed failures do not
// reach the next one. TearDown runs before the member folder is destroyed, so the document has let
// go of its files by then.
class DocumentCommands : public ::testing::Test {
protected:
    void SetUp() override { app.Reset(); }
    void TearDown() override { app.Reset(); }

    // A menu command to the main window, routed as a menu item's is.
    void Command(UINT id) {
        // A failed ASSERT leaves just this helper, and the test body goes on. SendMessage returns
        // when the command is finished, modal dialogs included, so a test can check the result on
        // its next line.
        ASSERT_NE(app.m_pMainWnd, nullptr);
        app.m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
    }
    // Writing to the field goes past the document's commands, so the modified flag is set by hand.
    void SetShapes(const CShapeArray& shapes) {
        app.Doc()->m_shapes = shapes;
        app.Doc()->SetModifiedFlag(TRUE);
    }

    CDocumentTestApp& app = TestApp();
    CScratchFolder folder;
};

TEST_F(DocumentCommands, OpenShowsKvxFilesFirstWithoutReadOnlyBoxAndOpensTheChoice) {
    std::string path = folder.Path("chosen.kvx");
    const CShapeArray shapes = SomeShapes(10);
    WriteBytes(path, FileOf(shapes));
    CDialogAnswerer answer;
    // Answers have to be queued before the command, because Command does not return while a dialog
    // is up.
    answer.FileDialog("Open", path.c_str());

    Command(ID_FILE_OPEN);

    // Checked first, so that a dialog that went wrong is reported with its own reason and not as a
    // string of later mismatches.
    ASSERT_TRUE(answer.Done()) << answer.m_failure;
    ASSERT_EQ(answer.m_dialogs.size(), 1u);
    const CSeenFileDialog& seen = answer.m_dialogs[0];
    EXPECT_EQ(seen.types, kFileTypes);
    EXPECT_EQ(seen.selectedType, 0);
    EXPECT_FALSE(seen.readOnlyBoxVisible);
    EXPECT_EQ(Difference(app.Doc()->m_shapes, shapes), "");
    EXPECT_EQ(app.FrameTitle(), "chosen.kvx - korvex");
    EXPECT_TRUE(app.m_boxes.empty());
}

// The document string's extension is the Open dialog's default: "doc2"
// opens doc2.kvx, also beside a file named exactly as typed.
TEST_F(DocumentCommands, OpenAddsTheDefaultExtensionToANameTypedWithout) {
    struct Row {
        const char* typed;
        std::vector<const char*> files;
        const char* opened;
    } rows[] = {
        {"doc2", {"doc2.kvx"}, "doc2.kvx"},
        {"doc3", {"doc3", "doc3.kvx"}, "doc3.kvx"},
        {"doc4.kvx", {"doc4.kvx"}, "doc4.kvx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        app.Reset();
        // The contents are made with the file's name, so doc3 and doc3.kvx differ and the
        // comparison below tells which of them was opened.
        for (const char* name : row.files) WriteBytes(folder.Path(name), FileOf(SomeShapes(3, name)));
        CDialogAnswerer answer;
        answer.FileDialog("Open", folder.Path(row.typed).c_str());

        Command(ID_FILE_OPEN);

        ASSERT_TRUE(answer.Done()) << answer.m_failure;
        EXPECT_EQ(std::string(app.Doc()->GetPathName()), folder.Path(row.opened));
        EXPECT_EQ(Difference(app.Doc()->m_shapes, SomeShapes(3, row.opened)), "");
        EXPECT_TRUE(app.m_boxes.empty());
        // The next row must find no files but its own, since the outcome depends on which ones
        // exist.
        for (const char* name : row.files) DeleteFileA(folder.Path(name).c_str());
    }
}

TEST_F(DocumentCommands, OpenInsistsOnAFileThatExists) {
    CDialogAnswerer answer;
    answer.FileDialog("Open", folder.Path("nothing.kvx").c_str());
    answer.Box(nullptr, IDOK);  // the dialog's own complaint
    // A null name cancels the dialog. The first name was refused and the dialog is still up, so
    // without this second answer the command would not end.
    answer.FileDialog("Open", nullptr);

    Command(ID_FILE_OPEN);

    ASSERT_TRUE(answer.Done()) << answer.m_failure;
    EXPECT_EQ(answer.m_dialogs.size(), 2u);  // still up after the complaint
    // The complaint came from the system's dialog and not through DoMessageBox, so the application
    // recorded nothing.
    EXPECT_TRUE(app.m_boxes.empty());
    EXPECT_EQ(app.FrameTitle(), "Untitled - korvex");
}

TEST_F(DocumentCommands, SaveOfAnUntitledDocumentAsksForANameAndAddsTheExtension) {
    const CShapeArray shapes = SomeShapes(8);
    SetShapes(shapes);
    CDialogAnswerer answer;
    answer.FileDialog("Save As", folder.Path("drawing").c_str());

    Command(ID_FILE_SAVE);

    ASSERT_TRUE(answer.Done()) << answer.m_failure;
    ASSERT_EQ(answer.m_dialogs.size(), 1u);
    EXPECT_EQ(answer.m_dialogs[0].types, kFileTypes);
    EXPECT_EQ(answer.m_dialogs[0].selectedType, 0);
    EXPECT_EQ(answer.m_dialogs[0].fileName, "Untitled.kvx");
    // The whole folder is compared, so a file named "drawing" without extension or a leftover
    // temporary file would fail here as well.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"drawing.kvx"});
    EXPECT_EQ(ReadBytes(folder.Path("drawing.kvx")), FileOf(shapes));
    EXPECT_FALSE(app.Doc()->IsModified());
    EXPECT_EQ(app.FrameTitle(), "drawing.kvx - korvex");
}

TEST_F(DocumentCommands, SaveAsAsksBeforeReplacingAnExistingFile) {
    std::string path = folder.Path("there.kvx");
    const Bytes old = FileOf(SomeShapes(3, "old"));
    WriteBytes(path, old);
    const CShapeArray shapes = SomeShapes(6, "new");
    SetShapes(shapes);

    {
        // Each round has its own block, so the first answerer is gone before the second one starts
        // looking for windows with the same titles.
        CDialogAnswerer answer;
        answer.FileDialog("Save As", path.c_str());
        // No to the replace question leads back to the dialog, not out of the command, which is
        // why a cancel is queued after it.
        answer.Box("Save As", IDNO);
        answer.FileDialog("Save As", nullptr);
        Command(ID_FILE_SAVE_AS);
        ASSERT_TRUE(answer.Done()) << answer.m_failure;
        ASSERT_EQ(answer.m_boxTexts.size(), 1u);
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_TRUE(app.Doc()->IsModified());
        EXPECT_EQ(app.FrameTitle(), "Untitled - korvex");
    }
    {
        CDialogAnswerer answer;
        answer.FileDialog("Save As", path.c_str());
        answer.Box("Save As", IDYES);
        Command(ID_FILE_SAVE_AS);
        ASSERT_TRUE(answer.Done()) << answer.m_failure;
        EXPECT_EQ(ReadBytes(path), FileOf(shapes));
        EXPECT_FALSE(app.Doc()->IsModified());
        EXPECT_EQ(app.FrameTitle(), "there.kvx - korvex");
    }
    // The replace question belongs to the system's dialog, so both rounds pass without a box from
    // the application.
    EXPECT_TRUE(app.m_boxes.empty());
}

// The save question before each command that would drop the document (New,
// Open once the file is chosen, a recent file, closing the program):
// {modified, answer, the save succeeds} -> {the command goes on, the
// document still modified}.
TEST_F(DocumentCommands, SaveQuestionBeforeNewOpenAndClose) {
    enum Action { New, Open, Recent, Close };
    // Indexed by Action, so the names must stay in the order of the enumerators.
    const char* actionNames[] = {"New", "Open", "Recent", "Close"};
    struct Row {
        bool modified;
        int answer;  // 0: no question expected
        bool saveWorks;
        bool goesOn;
        bool stillModified;
    } rows[] = {
        {false, 0, true, true, false},
        {true, IDCANCEL, true, false, true},
        {true, IDNO, true, true, false},
        {true, IDYES, true, true, false},
        {true, IDYES, false, false, true},
    };
    for (Action action : {New, Open, Recent, Close}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(actionNames[action]) + ", modified " +
                         std::to_string(row.modified) + ", answer " +
                         std::to_string(row.answer) + ", save works " +
                         std::to_string(row.saveWorks));
            app.Reset();
            std::string path = folder.Path("doc.kvx");
            // Three different contents are in play: "saved" on disk, "changed" in the document and
            // "other" in the second file. The checks below can therefore tell which one ended up
            // where.
            const CShapeArray saved = SomeShapes(4, "saved");
            WriteBytes(path, FileOf(saved));
            ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
            const CShapeArray changed = SomeShapes(6, "changed");
            if (row.modified) SetShapes(changed);
            std::string other = folder.Path("other.kvx");
            const CShapeArray otherShapes = SomeShapes(2, "other");
            WriteBytes(other, FileOf(otherShapes));
            app.m_boxes.clear();
            // When no question is expected nothing is queued; one that came anyway would be
            // answered with Cancel and show up in the box count.
            if (row.answer) app.m_answers.push_back(row.answer);

            {
                // A failing save: another program holds the file.
                CLockedFile lock(row.saveWorks ? folder.Path("none")
                                               : path);
                // The lock lasts for the command alone and is gone before the file is read back
                // below. In the rows where the save works it is given a name that does not exist,
                // so it holds nothing.
                switch (action) {
                case New: Command(ID_FILE_NEW); break;
                case Open: app.OpenDocumentFile(other.c_str()); break;
                case Recent:
                    // Adding the file puts it at the head of the recent list, which is the entry
                    // ID_FILE_MRU_FILE1 opens.
                    app.AddToRecentFileList(other.c_str());
                    Command(ID_FILE_MRU_FILE1);
                    break;
                case Close: Command(ID_APP_EXIT); break;
                }
            }

            // For a modified document answered Yes with the file locked this comes to 2: the
            // question, then the error of the save. An unmodified document gives 0.
            size_t boxes = 0;
            if (row.modified) {
                ASSERT_GT(app.m_boxes.size(), 0u);
                EXPECT_EQ(app.m_boxes[0].text, "Save changes to doc.kvx?");
                EXPECT_EQ(app.m_boxes[0].type & MB_TYPEMASK,
                          static_cast<UINT>(MB_YESNOCANCEL));
                boxes = 1;
            }
            if (!row.saveWorks) ++boxes;  // the failed save reports itself
            EXPECT_EQ(app.m_boxes.size(), boxes);

            // Yes with a working save is the one way for the changed shapes to reach the disk; No,
            // Cancel and a failed save leave the old bytes.
            EXPECT_EQ(ReadBytes(path),
                      FileOf(row.answer == IDYES && row.saveWorks ? changed
                                                                  : saved));
            if (!row.goesOn) {
                ASSERT_NE(app.Doc(), nullptr);
                EXPECT_EQ(Difference(app.Doc()->m_shapes, changed), "");
                EXPECT_EQ(app.FrameTitle(), "doc.kvx - korvex");
            } else if (action == New) {
                EXPECT_EQ(app.Doc()->m_shapes.GetSize(), 0);
                EXPECT_EQ(app.FrameTitle(), "Untitled - korvex");
            } else if (action == Open || action == Recent) {
                EXPECT_EQ(Difference(app.Doc()->m_shapes, otherShapes), "");
                EXPECT_EQ(app.FrameTitle(), "other.kvx - korvex");
            } else {
                // Closing takes the window and the document with it; the Reset at the start of the
                // next round brings back a frame.
                EXPECT_EQ(app.m_pMainWnd, nullptr);
                EXPECT_EQ(app.Doc(), nullptr);
            }
            if (app.Doc()) {
                EXPECT_EQ(app.Doc()->IsModified() != FALSE, row.stillModified);
            }
        }
    }
}

TEST_F(DocumentCommands, YesToTheQuestionThenCancelledSaveAsStopsTheCommand) {
    const CShapeArray shapes = SomeShapes(5);
    SetShapes(shapes);
    // The document has no name yet, so Yes leads to Save As, and cancelling that has to count as
    // not saved.
    app.m_answers.push_back(IDYES);
    CDialogAnswerer answer;
    answer.FileDialog("Save As", nullptr);

    Command(ID_APP_EXIT);

    ASSERT_TRUE(answer.Done()) << answer.m_failure;
    ASSERT_NE(app.m_pMainWnd, nullptr);
    // The one box is the save question; a cancelled dialog is the user's choice and is not
    // reported as an error.
    EXPECT_EQ(app.m_boxes.size(), 1u);
    EXPECT_EQ(Difference(app.Doc()->m_shapes, shapes), "");
    EXPECT_TRUE(app.Doc()->IsModified());
}

// Names typed into Save As and Open, of total lengths around the limit of
// the program's file calls: a name that fits is used, a longer one is
// refused with the message for an invalid path, naming it, while the
// dialog stays up; nothing changes.
TEST_F(DocumentCommands, TypedNamesPastTheLimitAreRefusedInTheDialog) {
    const std::string base = folder.Path("");
    // The steps of 3 pass the limit without touching it: 258 is the last length that fits and 261
    // the first that does not.
    for (int length = 240; length <= 300; length += 3) {
        for (bool saving : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (saving ? " Save As" : " Open"));
            app.Reset();
            // The 4 is the length of ".kvx". With a base of 40 characters and a length of 240 the
            // name gets 196, and 40 + 196 + 4 is 240 again. A base too long for this fails the
            // next check.
            const int nameLength = length - static_cast<int>(base.size()) - 4;
            ASSERT_GT(nameLength, 0);
            const std::string path = base + std::string(static_cast<size_t>(nameLength), 'n') + ".kvx";
            ASSERT_EQ(static_cast<int>(path.size()), length);
            // MAX_PATH is 260 and counts the terminating null, so a path may have at most 259
            // characters.
            const bool fits = path.size() < MAX_PATH;
            // Open needs the file to exist. Save As must not find one, or its dialog would ask
            // about replacing it.
            if (!saving && fits) WriteBytes(path, FileOf(SomeShapes(2, "there")));
            SetShapes(SomeShapes(3));
            // Once Open has accepted a name, the modified document brings up the save question; No
            // lets the command go on.
            if (!saving) app.m_answers.push_back(IDNO);
            CDialogAnswerer answer;
            const char* title = saving ? "Save As" : "Open";
            answer.FileDialog(title, path.c_str());
            // After a refusal the dialog is still up and has to be cancelled for the command to
            // return.
            if (!fits) answer.FileDialog(title, nullptr);

            Command(saving ? ID_FILE_SAVE_AS : ID_FILE_OPEN);
            ASSERT_TRUE(answer.Done()) << answer.m_failure;
            if (fits) {
                EXPECT_EQ(app.FrameTitle(), path.substr(base.size()) + " - korvex");
                // Removed so that the folder is empty again for the rounds that expect no files.
                DeleteFileA(path.c_str());
                continue;
            }
            // A single box also shows that Open did not ask about saving: a refused name ends
            // before that question.
            ASSERT_EQ(app.m_boxes.size(), 1u);
            EXPECT_NE(app.m_boxes.back().text.find("path is not valid"), std::string::npos)
                << app.m_boxes.back().text;
            EXPECT_NE(app.m_boxes.back().text.find(path), std::string::npos)
                << app.m_boxes.back().text;
            EXPECT_EQ(app.FrameTitle(), "Untitled - korvex");
            EXPECT_TRUE(app.Doc()->IsModified());
            EXPECT_TRUE(folder.Files().empty());
        }
    }
}

}  // namespace
