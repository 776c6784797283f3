// Open and Save of the program's document through the framework, with the
// framework's message boxes recorded: round trips, damaged files, files that
// can't be opened, a file of zero bytes, and saves that fail half-way.
#include <gtest/gtest.h>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CFrameWnd.h"
#include "tests/win/document/CDocumentTestApp.h"
#include "tests/win/document/DocumentTestSupport.h"

namespace {

class DocumentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        app.Reset();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use Doc() without checking it first.
        ASSERT_NE(app.Doc(), nullptr);
    }
    void TearDown() override { app.Reset(); }

    // The document holds shapes under the name of a saved file, not
    // modified (or modified, with shapes that differ from the file's).
    std::string Prepare(const char* name, bool modified) {
        std::string path = folder.Path(name);
        WriteBytes(path, FileOf(SomeShapes(9, "saved")));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
        // string.
        EXPECT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
        if (modified) {
            app.Doc()->m_shapes = SomeShapes(5, "changed");
            app.Doc()->SetModifiedFlag(TRUE);
        }
        // Opening the file has used the document's GetFile already. Clearing both records here
        // means that a test sees just the boxes and file names of its own action.
        app.m_boxes.clear();
        CTestDoc::s_filesAsked.clear();
        return path;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : app.m_boxes) texts.push_back(box.text);
        return texts;
    }

    CDocumentTestApp& app = TestApp();
    CScratchFolder folder;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(DocumentFiles, SaveCloseAndReopenGiveTheSameShapesNotModified) {
    CShapeArray shapes = SomeShapes(40);
    app.Doc()->m_shapes = shapes;
    app.Doc()->SetModifiedFlag(TRUE);
    std::string path = folder.Path("round.kvx");

    ASSERT_TRUE(app.Doc()->DoSave(path.c_str()));
    EXPECT_TRUE(app.m_boxes.empty());
    EXPECT_FALSE(app.Doc()->IsModified());
    EXPECT_EQ(std::string(app.Doc()->GetTitle()), "round.kvx");
    EXPECT_EQ(app.FrameTitle(), "round.kvx - korvex");
    // Compared as bytes as well as by reading back, since a mistake made alike in writing and
    // reading would pass the round trip.
    EXPECT_EQ(ReadBytes(path), FileOf(shapes));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"round.kvx"});

    // Closing the program's window ends the document; opening the file
    // makes a new one.
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    ASSERT_EQ(app.m_pMainWnd, nullptr);
    ASSERT_EQ(app.Doc(), nullptr);
    // With the window gone there is no old document to reuse, so the shapes compared next can have
    // come from nowhere but the file.
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(Difference(app.Doc()->m_shapes, shapes), "");
    EXPECT_FALSE(app.Doc()->IsModified());
    EXPECT_EQ(app.FrameTitle(), "round.kvx - korvex");
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(DocumentFiles, DamagedFileShowsUnexpectedFormatAndLeavesAnUntitledEmptyDocument) {
    // The first two cases are this sequence with 5 bytes and 1 byte taken off the end; the others
    // are written out in the table.
    const Bytes example = {1, 0, 0, 0, 4, 'l', 'i', 'n', 'e', 1, 0, 0, 0,
                           2, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0,
                           0xFB, 0xFF, 0xFF, 0xFF, 0x2C, 1, 0, 0, 7, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes bytes;
        bool modifiedBefore;
    } cases[] = {
        {"cut inside the last point", Bytes(example.begin(), example.end() - 5), false},
        {"cut inside the last point, document modified", Bytes(example.begin(), example.end() - 1), true},
        {"three bytes", {1, 0, 0}, false},
        {"two billion points in a few bytes", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, false},
        {"a name longer than the file", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, false},
        {"wide marker after a wide marker", {1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 2, 'A', 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Reset();
        Prepare("before.kvx", c.modifiedBefore);
        // Queued just where the save question will come, as an answer left over would be taken by
        // the next box.
        if (c.modifiedBefore) app.m_answers.push_back(IDNO);
        std::string bad = folder.Path("damaged.kvx");
        WriteBytes(bad, c.bytes);

        EXPECT_EQ(app.OpenDocumentFile(bad.c_str()), nullptr);

        std::vector<std::string> expected;
        if (c.modifiedBefore) expected.push_back("Save changes to before.kvx?");
        expected.push_back("Unexpected file format.");
        // The whole list is compared, so the order counts (question first, then the error) and an
        // additional box fails the test.
        EXPECT_EQ(BoxTexts(), expected);
        ASSERT_NE(app.Doc(), nullptr);
        EXPECT_EQ(app.Doc()->m_shapes.GetSize(), 0);
        EXPECT_FALSE(app.Doc()->IsModified());
        // Without a path a later Save asks for a name and cannot write the empty document over the
        // damaged file.
        EXPECT_TRUE(app.Doc()->GetPathName().IsEmpty());
        EXPECT_EQ(app.FrameTitle(), "Untitled - korvex");
    }
}

TEST_F(DocumentFiles, FileThatCannotBeOpenedLeavesTheDocumentAsItWas) {
    struct Case {
        const char* what;
        const char* name;  // in the scratch folder
        bool lock;
        const char* message;  // a part of the file-error message
        bool modified;
    } cases[] = {
        {"missing", "missing.kvx", false, "could not be found", false},
        {"missing, document modified", "missing.kvx", false, "could not be found", true},
        {"in a folder that does not exist", "nowhere\\x.kvx", false, "path is not valid", false},
        {"a folder, not a file", "folder.kvx", false, "Access to", false},
        {"locked by another program", "locked.kvx", true, "being used by another program", false},
        {"locked, document modified", "locked.kvx", true, "being used by another program", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Reset();
        std::string before = Prepare("before.kvx", c.modified);
        // A copy of what the document holds before the attempt: the 9 saved shapes, or the 5
        // changed ones when it is modified.
        CShapeArray shapes = app.Doc()->m_shapes;
        if (c.modified) app.m_answers.push_back(IDNO);
        std::string path = folder.Path(c.name);
        // Written before the lock is taken, because the lock would keep this write out too.
        if (c.lock) WriteBytes(path, FileOf(SomeShapes(3, "other")));
        // The case is recognised by its name, so renaming it in the table needs the same change
        // here.
        if (std::string(c.name) == "folder.kvx") CreateDirectoryA(path.c_str(), nullptr);
        CLockedFile lock(c.lock ? path : folder.Path("no such file"));
        // Makes sure that the case tests what it says: the lock is held where one is wanted, and
        // the name that does not exist gave none.
        ASSERT_EQ(lock.IsLocked(), c.lock);

        EXPECT_EQ(app.OpenDocumentFile(path.c_str()), nullptr);

        // A modified document brings the save question first, which is why the error is looked for
        // in the last box.
        ASSERT_EQ(app.m_boxes.size(), c.modified ? 2u : 1u);
        const std::string& text = app.m_boxes.back().text;
        EXPECT_TRUE(Contains(text, c.message)) << text;
        EXPECT_TRUE(Contains(text, path)) << text;
        // Here the file fails to open before any loading starts, so the old document stays, even
        // after No to saving it. A damaged file is different: its loading has begun and the old
        // shapes are gone.
        EXPECT_EQ(Difference(app.Doc()->m_shapes, shapes), "");
        EXPECT_EQ(app.Doc()->IsModified(), c.modified ? TRUE : FALSE);
        EXPECT_EQ(std::string(app.Doc()->GetPathName()), before);
        EXPECT_EQ(app.FrameTitle(), "before.kvx - korvex");
    }
}

// Errors other than a damaged file: the file's own error names it; any
// other error gets the general message.
TEST_F(DocumentFiles, OtherLoadAndSaveErrorsGetTheirOwnMessages) {
    struct Case {
        const char* what;
        bool saving;
        bool memory;
        const char* message;  // the whole text, or a part naming the file
        bool namesFile;
    } cases[] = {
        {"read error", false, false, "hardware error", true},
        {"memory while reading", false, true, "Failed to open document.", false},
        {"memory while writing", true, true, "Failed to save document.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Reset();
        std::string path = Prepare("file.kvx", true);
        const Bytes old = ReadBytes(path);
        // Armed after Prepare, which opens a file through the same document class and would run
        // into the failure itself. The limit of 20 bytes lets the transfer start and then breaks
        // it off.
        CTestDoc::s_failWithMemory = c.memory;
        (c.saving ? CTestDoc::s_failWriteAfter : CTestDoc::s_failReadAfter) = 20;
        if (!c.saving) app.m_answers.push_back(IDNO);

        if (c.saving)
            EXPECT_FALSE(app.Doc()->DoFileSave());
        else
            EXPECT_EQ(app.OpenDocumentFile(path.c_str()), nullptr);

        ASSERT_FALSE(app.m_boxes.empty());
        const std::string& text = app.m_boxes.back().text;
        if (c.namesFile) {
            EXPECT_TRUE(Contains(text, c.message)) << text;
            EXPECT_TRUE(Contains(text, path)) << text;
        } else {
            // Running out of memory is not the file's error, so the general text is expected in
            // full, without a path.
            EXPECT_EQ(text, c.message);
        }
        // Holds for both directions: a failed load does not touch the file, and a failed save has
        // written elsewhere.
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"file.kvx"});
        if (c.saving) {
            // The changes are still just in memory, so the flag has to stay set for the user to be
            // asked again.
            EXPECT_TRUE(app.Doc()->IsModified());
        } else {
            // The load had begun: the document is new and empty.
            EXPECT_EQ(app.Doc()->m_shapes.GetSize(), 0);
            EXPECT_EQ(app.FrameTitle(), "Untitled - korvex");
        }
    }
}

TEST_F(DocumentFiles, ZeroByteFileOpensEmptyUnderItsOwnName) {
    // The document starts with 9 shapes, so finding none afterwards shows that opening the empty
    // file really replaced them.
    Prepare("before.kvx", false);
    std::string empty = folder.Path("empty.kvx");
    WriteBytes(empty, {});

    ASSERT_NE(app.OpenDocumentFile(empty.c_str()), nullptr);

    EXPECT_TRUE(app.m_boxes.empty());
    EXPECT_EQ(app.Doc()->m_shapes.GetSize(), 0);
    EXPECT_FALSE(app.Doc()->IsModified());
    EXPECT_EQ(std::string(app.Doc()->GetPathName()), empty);
    EXPECT_EQ(app.FrameTitle(), "empty.kvx - korvex");
    // Saving it writes the empty document, not what was shown before.
    app.Doc()->SetModifiedFlag(TRUE);
    ASSERT_TRUE(app.Doc()->DoFileSave());
    // An empty document takes four bytes when saved, so the file does not stay at zero length.
    EXPECT_EQ(ReadBytes(empty), (Bytes{0, 0, 0, 0}));
}

// The old file must survive every failed save byte for byte, with no
// temporary file left beside it, and the error must name the document's
// file.
TEST_F(DocumentFiles, SaveThatFailsHalfWayKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const CShapeArray bigger = SomeShapes(3000, "new");
    const size_t size = FileOf(bigger).size();
    // Large enough for its data to go to disk while it is written.
    const CShapeArray large = SomeShapes(1000000, "large");
    const size_t largeSize = FileOf(large).size();
    struct Case {
        const char* what;
        // References to the two arrays above, so that the table does not copy a million shapes;
        // the arrays have to outlive it.
        const CShapeArray& shapes;
        // The number of bytes that get through before the error. With 0 the first write throws at
        // once; with size - 1 everything but the last byte is written, and the save must still
        // count as failed.
        long failAfter;
    } cases[] = {
        {"nothing written", bigger, 0},
        {"inside the first field", bigger, 2},
        {"inside the archive's first buffer", bigger, 1000},
        {"after several buffers", bigger, static_cast<long>(size / 2)},
        {"at the very last byte", bigger, static_cast<long>(size - 1)},
        {"megabytes in, while they go to disk", large, static_cast<long>(largeSize * 3 / 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Reset();
        std::string path = Prepare("keep.kvx", false);
        const Bytes old = ReadBytes(path);
        app.Doc()->m_shapes = c.shapes;
        app.Doc()->SetModifiedFlag(TRUE);
        // Set after Prepare and disarmed by the Reset that begins the next round.
        CTestDoc::s_failWriteAfter = c.failAfter;

        EXPECT_FALSE(app.Doc()->DoFileSave());

        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"keep.kvx"});
        ASSERT_EQ(app.m_boxes.size(), 1u);
        EXPECT_TRUE(Contains(app.m_boxes[0].text, "not enough space"))
            << app.m_boxes[0].text;
        // The failing file raises the error with its own path, which here is the temporary file's.
        // Finding the document's path in the message shows that the save puts the right name in.
        EXPECT_TRUE(Contains(app.m_boxes[0].text, path)) << app.m_boxes[0].text;
        EXPECT_TRUE(app.Doc()->IsModified());
        EXPECT_EQ(Difference(app.Doc()->m_shapes, c.shapes), "");
        // It went to another file in the same folder first.
        ASSERT_FALSE(CTestDoc::s_filesAsked.empty());
        // The last name asked for is the file that was being written when the error came. It has
        // to lie in the document's folder, so that the final rename stays on one volume.
        const std::string& written = CTestDoc::s_filesAsked.back();
        EXPECT_NE(written, path);
        EXPECT_EQ(written.substr(0, written.rfind('\\')),
                  path.substr(0, path.rfind('\\')));
    }
}

TEST_F(DocumentFiles, SaveOntoAFileThatCannotBeWrittenReportsItAndChangesNothing) {
    struct Case {
        const char* what;
        bool lock;
        bool readOnly;
        const char* message;
    } cases[] = {
        {"locked by another program", true, false, "being used by another program"},
        {"read-only", false, true, "Access to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Reset();
        std::string path = Prepare("target.kvx", true);
        const Bytes old = ReadBytes(path);
        // Set after Prepare, which still has to write the file.
        if (c.readOnly) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        {
            // The block ends the lock before the file is read back below.
            CLockedFile lock(c.lock ? path : folder.Path("no such file"));
            ASSERT_EQ(lock.IsLocked(), c.lock);
            // Named directly, as Save As does once the name is chosen.
            EXPECT_FALSE(app.Doc()->DoSave(path.c_str()));
        }

        ASSERT_EQ(app.m_boxes.size(), 1u);
        EXPECT_TRUE(Contains(app.m_boxes[0].text, c.message)) << app.m_boxes[0].text;
        EXPECT_TRUE(Contains(app.m_boxes[0].text, path)) << app.m_boxes[0].text;
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"target.kvx"});
        EXPECT_TRUE(app.Doc()->IsModified());
        // A read-only file can be neither rewritten nor deleted, so the attribute is taken off
        // once the case is over.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(DocumentFiles, SaveReplacesTheFileInOneStepAndKeepsItsAttributes) {
    std::string path = Prepare("kept.kvx", true);
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
    // Confirms that the file system took the attributes as given; otherwise the comparison after
    // the save would say little.
    ASSERT_EQ(GetFileAttributesA(path.c_str()), attributes);
    CShapeArray shapes = app.Doc()->m_shapes;

    ASSERT_TRUE(app.Doc()->DoFileSave());

    EXPECT_TRUE(app.m_boxes.empty());
    EXPECT_EQ(ReadBytes(path), FileOf(shapes));
    // A new file renamed over the old one would bring its own attributes, so equality shows that
    // the old ones were carried over.
    EXPECT_EQ(GetFileAttributesA(path.c_str()), attributes);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"kept.kvx"});
    EXPECT_FALSE(app.Doc()->IsModified());
}

// Another instance saves the same file while a large save is half-way:
// neither takes the other's temporary file for a leftover, both finish,
// and the file is the content of the save that renamed last.
TEST_F(DocumentFiles, TwoSavesOfOneLargeFileAtOnceBothFinishAndLeaveOnlyTheFile) {
    std::string path = Prepare("shared.kvx", true);
    const CShapeArray large = SomeShapes(1000000, "first");
    const size_t largeSize = FileOf(large).size();
    app.Doc()->m_shapes = large;
    CTestDoc other;
    // This document lives on the stack, so the framework must not delete it when it is done with
    // it.
    other.m_bAutoDelete = FALSE;
    other.m_shapes = SomeShapes(40, "other");
    BOOL otherSaved = FALSE;
    std::vector<std::string> filesDuring;
    // Half the size of the large file, so the hook runs while the first save has its temporary
    // file open and partly written.
    CTestDoc::s_hookAfter = static_cast<long>(largeSize / 2);
    // Runs inside a Write of the first save. GetFile has disarmed the hook by then, so the second
    // save gets an ordinary file and finishes completely before the first goes on.
    CTestDoc::s_hook = [&] {
        otherSaved = other.OnSaveDocument(path.c_str());
        filesDuring = folder.Files();
    };

    ASSERT_TRUE(app.Doc()->DoFileSave());

    EXPECT_TRUE(otherSaved);
    // The text after << is evaluated just when the check fails, so the first box is not read from
    // an empty list.
    EXPECT_TRUE(app.m_boxes.empty()) << app.m_boxes[0].text;
    // The two files are the target, which the second save has just put in place, and the temporary
    // file of the first.
    ASSERT_EQ(filesDuring.size(), 2u) << "the large save's own file is kept meanwhile";
    EXPECT_EQ(filesDuring[0], "shared.kvx");
    // The second save ended inside the first, so the large one renames last and its content
    // remains.
    EXPECT_EQ(ReadBytes(path), FileOf(large));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"shared.kvx"});
    EXPECT_FALSE(app.Doc()->IsModified());
}

TEST_F(DocumentFiles, SaveToANewFileLeavesOnlyThatFile) {
    app.Doc()->m_shapes = SomeShapes(12);
    app.Doc()->SetModifiedFlag(TRUE);
    std::string path = folder.Path("fresh.kvx");

    ASSERT_TRUE(app.Doc()->DoSave(path.c_str()));

    EXPECT_EQ(ReadBytes(path), FileOf(app.Doc()->m_shapes));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"fresh.kvx"});
}

// Writing over the file directly loses it if the save is interrupted: only
// after a warning, and only with the user's yes.
TEST_F(DocumentFiles, WithoutRoomForATemporaryFileTheSaveAsksBeforeGoingInPlace) {
    struct Case {
        int answer;
        bool saved;
    } cases[] = {{IDYES, true}, {IDNO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
        app.Reset();
        std::string path = Prepare("inplace.kvx", true);
        const Bytes old = ReadBytes(path);
        // Refuses names ending in .tmp and no others, so opening the target itself still works
        // once the user agrees.
        CTestDoc::s_refuseTempFiles = true;
        app.m_answers.push_back(c.answer);

        EXPECT_EQ(app.Doc()->DoFileSave() != FALSE, c.saved);

        // The question is the one box in both cases: after No the save ends without reporting an
        // error on top.
        ASSERT_EQ(app.m_boxes.size(), 1u);
        const CRecordedBox& box = app.m_boxes[0];
        EXPECT_TRUE(Contains(box.text, "does not allow a temporary file")) << box.text;
        EXPECT_TRUE(Contains(box.text, path)) << box.text;
        EXPECT_TRUE(Contains(box.text, "Save over it?")) << box.text;
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(ReadBytes(path), c.saved ? FileOf(app.Doc()->m_shapes) : old);
        EXPECT_EQ(app.Doc()->IsModified() != FALSE, !c.saved);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"inplace.kvx"});
        // After Yes the last file asked for is the target itself. After No it is still the first
        // name, so the save went no further than the refused temporary file.
        EXPECT_EQ(CTestDoc::s_filesAsked.back(), c.saved ? path : CTestDoc::s_filesAsked.front());
    }
}

// A full disk is no reason to write over the file: that would fail again,
// after the old content was truncated.
TEST_F(DocumentFiles, AFullDiskNeverLeadsToAnInPlaceSave) {
    std::string path = Prepare("full.kvx", true);
    const Bytes old = ReadBytes(path);
    // With 0 the temporary file can be opened but its first write fails, unlike a folder that
    // refuses the file altogether.
    CTestDoc::s_failWriteAfter = 0;

    EXPECT_FALSE(app.Doc()->DoFileSave());

    ASSERT_EQ(app.m_boxes.size(), 1u);
    EXPECT_TRUE(Contains(app.m_boxes[0].text, "not enough space")) << app.m_boxes[0].text;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"full.kvx"});
    // Unchanged bytes alone would not show that the target was left closed; the recorded names do,
    // as an in-place save would have to ask for this path.
    for (const std::string& asked : CTestDoc::s_filesAsked) EXPECT_NE(asked, path);
}

TEST_F(DocumentFiles, SaveIntoAFolderThatDoesNotExistNamesTheFile) {
    app.Doc()->m_shapes = SomeShapes(3);
    app.Doc()->SetModifiedFlag(TRUE);
    std::string path = folder.Path("missing\\x.kvx");

    EXPECT_FALSE(app.Doc()->DoSave(path.c_str()));

    ASSERT_EQ(app.m_boxes.size(), 1u);
    EXPECT_TRUE(Contains(app.m_boxes[0].text, path)) << app.m_boxes[0].text;
    EXPECT_TRUE(app.Doc()->IsModified());
    // A save that failed must not give the document the new name, or the next Save would go to
    // that path without asking.
    EXPECT_TRUE(app.Doc()->GetPathName().IsEmpty());
}

}  // namespace
