// Saves and opens at and past the length limit of the program's file calls
// (MAX_PATH), and the temporary files of saves that never finished: the
// next save to the same target removes its own leftovers and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "framework/logic/CMarkedFile.h"
#include "framework/win/LongPath.h"
#include "tests/win/document/CDocumentTestApp.h"
#include "tests/win/document/DocumentTestSupport.h"

namespace {

std::wstring Wide(const std::string& path) { return LongWidePath(path.c_str()); }

void WriteAnyLength(const std::string& path, const Bytes& bytes) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD put = 0;
    if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
}

Bytes ReadAnyLength(const std::string& path) {
    Bytes bytes;
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    unsigned char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buf, buf + got);
    CloseHandle(h);
    return bytes;
}

// The names in a folder of any length.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Wide(folder) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        char name[MAX_PATH * 2];
        WideCharToMultiByte(CP_ACP, 0, data.cFileName, -1, name, sizeof name, nullptr, nullptr);
        if (strcmp(name, ".") && strcmp(name, "..")) names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& folder) {
    for (const std::string& name : FilesIn(folder)) {
        std::string path = folder + "\\" + name;
        if (GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(path);
        else
            DeleteFileW(Wide(path).c_str());
    }
    RemoveDirectoryW(Wide(folder).c_str());
}

// A folder whose full path is exactly length characters, made of nested
// folders under a scratch folder of its own; removed with all it holds.
class CFolderOfLength {
public:
    explicit CFolderOfLength(int length) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        static int counter = 0;
        char name[MAX_PATH];
        snprintf(name, sizeof name, "%skorvex-long-%lu-%d", temp, GetCurrentProcessId(), ++counter);
        m_root = name;
        m_path = m_root;
        CreateDirectoryW(Wide(m_path).c_str(), nullptr);
        while (static_cast<int>(m_path.size()) < length) {
            int room = length - static_cast<int>(m_path.size()) - 1;  // after the backslash
            if (room > 100 && room < 102) room = 50;                  // leave room for one more
            int part = room > 100 ? 100 : room;
            m_path += "\\" + std::string(static_cast<size_t>(part), 'd');
            CreateDirectoryW(Wide(m_path).c_str(), nullptr);
        }
    }
    ~CFolderOfLength() { RemoveTree(m_root); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_root;
    std::string m_path;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DocumentLongPaths : public ::testing::Test {
protected:
    void SetUp() override { app.Reset(); }
    void TearDown() override { app.Reset(); }
    void SetShapes(const CShapeArray& shapes) {
        app.Doc()->m_shapes = shapes;
        app.Doc()->SetModifiedFlag(TRUE);
    }

    CDocumentTestApp& app = TestApp();
};

// Every length from well below to well past the limit, for a target with an
// ordinary name and for a one-letter name in the deepest folders, where the
// temporary file's name can't fit within MAX_PATH any more.
TEST_F(DocumentLongPaths, SaveWorksUpToTheLimitAndIsRefusedPastItWithTheOldFileKept) {
    const CShapeArray shapes = SomeShapes(30, "new");
    const Bytes old = FileOf(SomeShapes(4, "old"));
    struct Row {
        int folderLength;
        const char* name;
    };
    std::vector<Row> rows;
    for (int length = 240; length <= 300; ++length) rows.push_back({length - 6, "x.kvx"});
    for (int folder = 249; folder <= 259; ++folder) rows.push_back({folder, "a"});
    for (const Row& row : rows) {
        CFolderOfLength folder(row.folderLength);
        ASSERT_EQ(static_cast<int>(folder.Path().size()), row.folderLength);
        const std::string target = folder.Path() + "\\" + row.name;
        const bool fits = target.size() < MAX_PATH;
        SCOPED_TRACE("target of " + std::to_string(target.size()) + " characters, folder of " +
                     std::to_string(row.folderLength));
        app.Reset();
        WriteAnyLength(target, old);
        SetShapes(shapes);

        EXPECT_EQ(app.Doc()->DoSave(target.c_str()) != FALSE, fits);

        if (fits) {
            EXPECT_TRUE(app.m_boxes.empty());
            EXPECT_EQ(ReadAnyLength(target), FileOf(shapes));
            EXPECT_FALSE(app.Doc()->IsModified());
            EXPECT_EQ(std::string(app.Doc()->GetPathName()), target);
        } else {
            ASSERT_EQ(app.m_boxes.size(), 1u);
            const std::string& text = app.m_boxes[0].text;
            EXPECT_TRUE(Contains(text, "path is not valid")) << text;
            EXPECT_TRUE(Contains(text, target)) << text;
            EXPECT_EQ(ReadAnyLength(target), old);
            EXPECT_TRUE(app.Doc()->IsModified());
            EXPECT_TRUE(app.Doc()->GetPathName().IsEmpty());
        }
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{row.name});
    }
}

TEST_F(DocumentLongPaths, OpenPastTheLimitIsRefusedAndTheDocumentStaysAsItWas) {
    for (int length : {259, 260, 261, 300}) {
        CFolderOfLength folder(length - 6);
        const std::string target = folder.Path() + "\\x.kvx";
        SCOPED_TRACE(std::to_string(target.size()));
        app.Reset();
        const CShapeArray inFile = SomeShapes(6, "file");
        WriteAnyLength(target, FileOf(inFile));
        SetShapes(SomeShapes(3, "shown"));
        app.m_answers.push_back(IDNO);  // don't save the shown shapes

        CDocument* opened = app.OpenDocumentFile(target.c_str());

        if (target.size() < MAX_PATH) {
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(Difference(app.Doc()->m_shapes, inFile), "");
            continue;
        }
        EXPECT_EQ(opened, nullptr);
        ASSERT_EQ(app.m_boxes.size(), 2u);
        EXPECT_TRUE(Contains(app.m_boxes[1].text, "path is not valid")) << app.m_boxes[1].text;
        EXPECT_TRUE(Contains(app.m_boxes[1].text, target)) << app.m_boxes[1].text;
        EXPECT_EQ(Difference(app.Doc()->m_shapes, SomeShapes(3, "shown")), "");
        EXPECT_TRUE(app.Doc()->IsModified());
    }
}

Bytes Marked(Bytes bytes) {
    std::copy(CMarkedFile::kMark, CMarkedFile::kMark + CMarkedFile::kMarkLength, bytes.begin());
    return bytes;
}

// Files beside the target, as a save ended half-way leaves them or as the
// user has them; which of them the next save removes.
TEST_F(DocumentLongPaths, ASaveRemovesOnlyItsOwnLeftoversOfTheSameTarget) {
    CScratchFolder folder;
    const std::string target = folder.Path("drawing.kvx");
    const Bytes whole = FileOf(SomeShapes(50, "half"));
    const Bytes half(whole.begin(), whole.begin() + 300);
    struct Leftover {
        const char* name;
        Bytes bytes;
        bool removed;
    } files[] = {
        {"~drawing.kvx.1a2b.tmp", Marked(half), true},
        {"~DRAWING.KVX.ffff.tmp", Marked(Bytes(4)), true},
        {"~drawing.kvx.0001.tmp", half, false},                   // not marked: not ours
        {"~drawing.kvx.0002.tmp", Bytes{'~', 'k'}, false},        // too short to be marked
        {"~other.kvx.1a2b.tmp", Marked(half), false},             // another target's
        {"~drawing.kvx.12345.tmp", Marked(half), false},          // not the pattern
        {"~drawing.kvx.zzzz.tmp", Marked(half), false},
        {"drawing.kvx.1a2b.tmp", Marked(half), false},
        {"~drawing.kvx.1a2b.tmp.bak", Marked(half), false},
    };
    for (const Leftover& f : files) WriteBytes(folder.Path(f.name), f.bytes);
    const std::string busy = folder.Path("~drawing.kvx.beef.tmp");
    WriteBytes(busy, Marked(half));
    CLockedFile another(busy);  // a save of another instance, still writing
    ASSERT_TRUE(another.IsLocked());
    SetShapes(SomeShapes(12));

    ASSERT_TRUE(app.Doc()->DoSave(target.c_str()));

    EXPECT_EQ(ReadBytes(target), FileOf(app.Doc()->m_shapes));
    std::vector<std::string> expected = {"drawing.kvx", "~drawing.kvx.beef.tmp"};
    for (const Leftover& f : files)
        if (!f.removed) expected.push_back(f.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Files(), expected);
    for (const Leftover& f : files) {
        if (f.removed) continue;
        EXPECT_EQ(ReadBytes(folder.Path(f.name)), f.bytes) << f.name;
    }
}

// A name with characters outside the ANSI code page reaches the program as
// the code page spells it, with '?' in their place, as the system's ANSI
// dialogs and command line hand it over: it is refused as an invalid path,
// and neither the file nor anything beside it is touched.
TEST_F(DocumentLongPaths, NamesOutsideTheCodePageAreRefusedAndTheFileIsLeftAlone) {
    CScratchFolder folder;
    const std::wstring wideName = L"\x043a\x043e\x0442\x2603.kvx";  // Cyrillic and a snowman
    const std::string folderPath = folder.Path("");
    const std::wstring widePath = Wide(folderPath) + wideName;
    const Bytes content = FileOf(SomeShapes(5, "kept"));
    HANDLE h = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &put, nullptr);
    CloseHandle(h);
    char ansi[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, wideName.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    const std::string asGiven = folderPath + ansi;
    ASSERT_NE(asGiven.find('?'), std::string::npos) << asGiven;
    const std::vector<std::string> before = folder.Files();

    SetShapes(SomeShapes(3, "shown"));
    app.m_answers.push_back(IDNO);
    EXPECT_EQ(app.OpenDocumentFile(asGiven.c_str()), nullptr);
    ASSERT_EQ(app.m_boxes.size(), 2u);
    EXPECT_TRUE(Contains(app.m_boxes[1].text, "path is not valid")) << app.m_boxes[1].text;
    EXPECT_EQ(Difference(app.Doc()->m_shapes, SomeShapes(3, "shown")), "");

    app.m_boxes.clear();
    EXPECT_FALSE(app.Doc()->DoSave(asGiven.c_str()));
    ASSERT_EQ(app.m_boxes.size(), 1u);
    EXPECT_TRUE(Contains(app.m_boxes[0].text, "path is not valid")) << app.m_boxes[0].text;
    EXPECT_TRUE(app.Doc()->IsModified());

    EXPECT_EQ(folder.Files(), before);
    h = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Bytes now(content.size() + 10);
    DWORD got = 0;
    ReadFile(h, now.data(), static_cast<DWORD>(now.size()), &got, nullptr);
    CloseHandle(h);
    now.resize(got);
    EXPECT_EQ(now, content);
    DeleteFileW(widePath.c_str());  // a name the scratch folder's ANSI clean-up can't reach
}

}  // namespace
