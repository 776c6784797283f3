// A save keeps the file what it was: through a symbolic link it replaces the
// file the link points to and leaves the link alone, a private file (mode
// 0600) stays private, a file with a second name is written over in place
// only with the user's yes. And what a killed save leaves beside the target
// is removed by the next save when it is provably that save's own: empty,
// marked, or named by its ownership record; nothing else.
//
// Links and modes are Unix things under Wine: the test makes and reads them
// with Unix commands, which Wine starts directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/logic/CMarkedFile.h"
#include "framework/logic/SaveRecord.h"
#include "framework/res/FrameworkIds.h"
#include "tests/win/document/CDocumentTestApp.h"
#include "tests/win/document/DocumentTestSupport.h"

namespace {

using UnixNameFn = char*(CDECL*)(const wchar_t*);

// The Unix path of a Windows one; empty when not under Wine.
std::string UnixPath(const std::string& path) {
    static auto fn = reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return std::string();
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* unix = fn(wide);
    if (!unix) return std::string();
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Runs a command of /bin/sh (no double quotes in it) and returns what it
// printed. Wine gives no handle to wait on for a Unix process: its end is
// seen as the file it renames into place last.
std::string Unix(const CScratchFolder& folder, const std::string& command) {
    const std::string out = folder.Path("unix.out");
    const std::string unixOut = UnixPath(out);
    std::string line = "/bin/sh -c \"(" + command + ") > '" + unixOut + ".part' 2>&1; mv '" + unixOut +
                       ".part' '" + unixOut + "'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA("/bin/sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "(not started)";
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    for (DWORD start = GetTickCount(); GetFileAttributesA(out.c_str()) == INVALID_FILE_ATTRIBUTES;) {
        if (GetTickCount() - start > 60000) return "(no end seen)";
        Sleep(10);
    }
    Bytes bytes = ReadBytes(out);
    DeleteFileA(out.c_str());
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

Bytes Marked(Bytes bytes) {
    std::copy(CMarkedFile::kMark, CMarkedFile::kMark + CMarkedFile::kMarkLength, bytes.begin());
    return bytes;
}

// The record a save writes for the file at path as it is now (its index on
// the volume and its length, as GetFileInformationByHandle tells them).
Bytes RecordOf(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    SaveRecord record;
    record.fileIndex = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    record.fileLength = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    std::vector<uint8_t> bytes = record.Encode();
    return Bytes(bytes.begin(), bytes.end());
}

class DocumentSaveTarget : public ::testing::Test {
protected:
    void SetUp() override {
        if (UnixPath(folder.Path("")).empty()) GTEST_SKIP() << "Unix links and modes: under Wine only";
        app.Reset();
        ASSERT_NE(app.Doc(), nullptr);
    }
    void TearDown() override { app.Reset(); }

    // The document shows new shapes under the name path, modified.
    void Change(const std::string& path) {
        app.Doc()->SetPathName(path.c_str(), FALSE);
        app.Doc()->m_shapes = SomeShapes(11, "new");
        app.Doc()->SetModifiedFlag(TRUE);
        app.m_boxes.clear();
    }
    std::string U(const std::string& path) const { return "'" + UnixPath(path) + "'"; }

    CDocumentTestApp& app = TestApp();
    CScratchFolder folder;
};

// Every kind of link, each saved with Save (the document opened through the
// link) and with Save As onto the link; the real files are private.
TEST_F(DocumentSaveTarget, SaveThroughALinkReplacesTheFileItPointsToAndKeepsTheLink) {
    struct Row {
        const char* what;
        const char* linkText;  // relative to the folder of the link; "ABS" for the real file's Unix path
        bool saveAs;
    } rows[] = {
        {"absolute link", "ABS", false},
        {"relative link into another folder", "../real/doc.kvx", false},
        {"relative link, Save As", "../real/doc.kvx", true},
        {"link to a link", "../middle.kvx", false},
    };
    const Bytes old = FileOf(SomeShapes(4, "old"));
    CreateDirectoryA(folder.Path("real").c_str(), nullptr);
    CreateDirectoryA(folder.Path("links").c_str(), nullptr);
    const std::string real = folder.Path("real\\doc.kvx");
    const std::string link = folder.Path("links\\doc.kvx");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app.Reset();
        WriteBytes(real, old);
        std::string text = std::string(row.linkText) == "ABS" ? UnixPath(real) : row.linkText;
        ASSERT_EQ(Unix(folder, "chmod 600 " + U(real) + " && rm -f " + U(link) + " " + U(folder.Path("middle.kvx")) +
                                   " && ln -s real/doc.kvx " + U(folder.Path("middle.kvx")) + " && ln -s '" +
                                   text + "' " + U(link) + " && echo ok"),
                  "ok");
        Change(link);

        ASSERT_TRUE(row.saveAs ? app.Doc()->DoSave(link.c_str()) : app.Doc()->DoFileSave());

        EXPECT_TRUE(app.m_boxes.empty()) << app.m_boxes.front().text;
        EXPECT_FALSE(app.Doc()->IsModified());
        EXPECT_EQ(std::string(app.Doc()->GetPathName()), link);
        EXPECT_EQ(Unix(folder, "readlink " + U(link)), text);
        EXPECT_EQ(ReadBytes(real), FileOf(app.Doc()->m_shapes));
        EXPECT_EQ(Unix(folder, "stat -c %a " + U(real)), "600");
        EXPECT_EQ(Unix(folder, "ls -A " + U(folder.Path("links")) + " " + U(folder.Path("real")) + " | grep -c '~'"),
                  "0");
    }
}

// The modes a Windows program can see under Wine (private, or readable by
// all) stay what they were, on a file saved over many times. Bits it can't
// see are lost: the group's, and execution (docs/file-names.md).
TEST_F(DocumentSaveTarget, APrivateFileStaysPrivateAndAReadableOneReadable) {
    const std::string path = folder.Path("doc.kvx");
    struct Row {
        const char* before;
        const char* after;
    } rows[] = {{"600", "600"}, {"644", "644"}, {"600", "600"}, {"640", "600"}, {"664", "644"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        WriteBytes(path, FileOf(SomeShapes(3, "old")));
        ASSERT_EQ(Unix(folder, std::string("chmod ") + row.before + " " + U(path) + " && echo ok"), "ok");
        Change(path);

        ASSERT_TRUE(app.Doc()->DoFileSave());

        EXPECT_TRUE(app.m_boxes.empty());
        EXPECT_EQ(ReadBytes(path), FileOf(app.Doc()->m_shapes));
        EXPECT_EQ(Unix(folder, "stat -c %a " + U(path)), row.after);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"doc.kvx"});
    }
}

TEST_F(DocumentSaveTarget, AFileWithASecondNameIsWrittenInPlaceOnlyWithYes) {
    const std::string path = folder.Path("doc.kvx");
    const std::string other = folder.Path("other.kvx");
    const Bytes old = FileOf(SomeShapes(3, "old"));
    WriteBytes(path, old);
    ASSERT_TRUE(CreateHardLinkA(other.c_str(), path.c_str(), nullptr));
    Change(path);
    app.m_answers = {IDNO};

    EXPECT_FALSE(app.Doc()->DoFileSave());

    ASSERT_EQ(app.m_boxes.size(), 1u);
    EXPECT_TRUE(Contains(app.m_boxes[0].text, "would not keep its other names")) << app.m_boxes[0].text;
    EXPECT_TRUE(Contains(app.m_boxes[0].text, path)) << app.m_boxes[0].text;
    EXPECT_TRUE(app.Doc()->IsModified());
    EXPECT_EQ(ReadBytes(other), old);
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"doc.kvx", "other.kvx"}));

    app.m_boxes.clear();
    app.m_answers = {IDYES};
    EXPECT_TRUE(app.Doc()->DoFileSave());

    EXPECT_EQ(app.m_boxes.size(), 1u);
    EXPECT_FALSE(app.Doc()->IsModified());
    EXPECT_EQ(ReadBytes(other), FileOf(app.Doc()->m_shapes));
    EXPECT_EQ(ReadBytes(path), FileOf(app.Doc()->m_shapes));
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"doc.kvx", "other.kvx"}));
}

// What a save ended at each of its moments leaves, and files that only look
// like it: the next save removes exactly the first kind.
TEST_F(DocumentSaveTarget, TheNextSaveRemovesWhatIsProvablyAKilledSavesAndNothingElse) {
    const Bytes whole = FileOf(SomeShapes(40, "whole"));
    struct File {
        const char* name;
        Bytes bytes;
        const char* recordOf;  // this file is an ownership record of that file, as it is now
        bool removed;
    } files[] = {
        {"~doc.kvx.0001.tmp", Bytes(), nullptr, true},                 // made, not yet marked
        {"~doc.kvx.0002.tmp", Marked(whole), nullptr, true},           // written, still marked
        {"~doc.kvx.0003.tmp", whole, nullptr, true},                   // unmarked, not yet renamed
        {"~doc.kvx.0003.own", Bytes(), "~doc.kvx.0003.tmp", true},     // ... and its record
        {"~doc.kvx.0004.own", Bytes(), "~doc.kvx.0009.tmp", true},     // renamed: its record alone
        {"~doc.kvx.0005.own", Bytes(), nullptr, true},                 // a record made, not yet written
        {"~doc.kvx.0006.tmp", whole, nullptr, false},                  // complete, with no record: not provably ours
        {"~doc.kvx.0007.tmp", whole, nullptr, false},                  // its record names another file
        {"~doc.kvx.0007.own", Bytes(), "~doc.kvx.0006.tmp", true},
        {"~doc.kvx.0008.own", Bytes{'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}, nullptr, false},
        {"~doc.kvx.0009.tmp.own", Bytes(), nullptr, false},            // not the pattern
        {"~other.kvx.000a.tmp", Bytes(), nullptr, false},              // another target's
    };
    for (const File& f : files) WriteBytes(folder.Path(f.name), f.bytes);
    for (const File& f : files)
        if (f.recordOf) WriteBytes(folder.Path(f.name), RecordOf(folder.Path(f.recordOf)));
    // 0004's file is gone (the rename happened); 0009 never existed as a temporary file.
    // A save of another instance, still at the start of its file: held open, so not touched.
    const std::string busy = folder.Path("~doc.kvx.beef.tmp");
    WriteBytes(busy, Bytes());
    CLockedFile another(busy);
    ASSERT_TRUE(another.IsLocked());
    const std::string target = folder.Path("doc.kvx");
    Change(target);

    ASSERT_TRUE(app.Doc()->DoFileSave());

    EXPECT_EQ(ReadBytes(target), FileOf(app.Doc()->m_shapes));
    std::vector<std::string> expected = {"doc.kvx", "~doc.kvx.beef.tmp"};
    for (const File& f : files)
        if (!f.removed) expected.push_back(f.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Files(), expected);
    EXPECT_EQ(ReadBytes(folder.Path("~doc.kvx.0006.tmp")), whole);
}

}  // namespace
