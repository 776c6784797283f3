// The recent-file items of the real File menu of a frame loaded from the
// program's resources, updated as the menu opens: numbering, shortening of
// the paths, doubled ampersands, and the grayed placeholder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CFrameWnd.h"
#include "framework/win/CRecentFileList.h"
#include "res/resource.h"
#include "tests/win/profile/CProfileTestApp.h"
#include "tests/win/profile/ProfileTestSupport.h"

namespace {

struct MenuItem {
    std::string text;
    UINT id;
    bool grayed;
    bool operator==(const MenuItem& o) const {
        return text == o.text && id == o.id && grayed == o.grayed;
    }
};

std::ostream& operator<<(std::ostream& os, const MenuItem& item) {
    return os << "{\"" << item.text << "\", " << item.id
              << (item.grayed ? ", grayed}" : "}");
}

// A frame with the program's menu, as the main window; the current
// directory is C:\kvxcur while it lives.
class RecentFileMenu : public ::testing::Test {
protected:
    void SetUp() override {
        GetCurrentDirectoryA(MAX_PATH, m_oldDir);
        CreateDirectoryA("C:\\kvxcur", nullptr);
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\kvxcur"));
        m_app.LoadStdProfileSettings(4);
        auto* frame = new CFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        m_fileMenu = GetSubMenu(GetMenu(frame->m_hWnd), 0);
        ASSERT_NE(m_fileMenu, nullptr);
    }
    void TearDown() override {
        SetCurrentDirectoryA(m_oldDir);
        RemoveDirectoryA("C:\\kvxcur");
    }

    // The items between the separator after "Print Setup..." and the one
    // before "Exit", after the menu was opened.
    std::vector<MenuItem> RecentItems() {
        m_app.m_pMainWnd->SendMessage(WM_INITMENUPOPUP,
                                      reinterpret_cast<WPARAM>(m_fileMenu), 0);
        std::vector<MenuItem> items;
        int count = GetMenuItemCount(m_fileMenu);
        int first = 0;
        while (first < count &&
               GetMenuItemID(m_fileMenu, first) != ID_FILE_PRINT_SETUP)
            ++first;
        for (int i = first + 2; i < count; ++i) {
            UINT state = GetMenuState(m_fileMenu, i, MF_BYPOSITION);
            if (state & MF_SEPARATOR) break;
            char text[256] = "";
            GetMenuStringA(m_fileMenu, i, text, sizeof text, MF_BYPOSITION);
            items.push_back({text, GetMenuItemID(m_fileMenu, i),
                             (state & MF_GRAYED) != 0});
        }
        return items;
    }

    CProfileTestApp m_app{"korvex-menu-test", "korvex profile tests"};
    HMENU m_fileMenu = nullptr;
    char m_oldDir[MAX_PATH] = "";
};

struct NameCase {
    const char* path;
    const char* item;  // the menu text as first entry
};

const NameCase kNameCases[] = {
    // In the current directory: the title alone.
    {"C:\\kvxcur\\here.kvx", "&1 here.kvx"},
    {"c:\\KVXCUR\\case.kvx", "&1 case.kvx"},
    {"C:\\kvxcur\\a&b.kvx", "&1 a&&b.kvx"},
    // Below it, or elsewhere: the path, when it fits in 30 characters.
    {"C:\\kvxcur\\sub\\x.kvx", "&1 C:\\kvxcur\\sub\\x.kvx"},
    {"C:\\short\\doc.kvx", "&1 C:\\short\\doc.kvx"},
    {"C:\\R&D\\plans & notes.kvx", "&1 C:\\R&&D\\plans && notes.kvx"},
    // Longer: the root, "...", and the last directories that fit.
    {"C:\\one\\two\\three\\four\\five\\doc.kvx",
     "&1 C:\\...\\three\\four\\five\\doc.kvx"},
    {"C:\\a-very-long-directory-name\\doc.kvx", "&1 C:\\...\\doc.kvx"},
    {"C:\\Tom & Jerry\\cartoons\\episode & more.kvx",
     "&1 C:\\...\\episode && more.kvx"},
    {"\\\\server\\share\\projects\\2026\\december\\shapes.kvx",
     "&1 \\\\server\\share\\...\\shapes.kvx"},
    // A title longer than 30 characters is never cut.
    {"C:\\dir\\a-file-name-far-too-long-for-the-menu.kvx",
     "&1 a-file-name-far-too-long-for-the-menu.kvx"},
};

TEST_F(RecentFileMenu, EachPathIsShownShortenedWithAmpersandsDoubled) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.path);
        m_app.AddToRecentFileList(c.path);
        std::vector<MenuItem> items = RecentItems();
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items[0], (MenuItem{c.item, ID_FILE_MRU_FILE1, false}));
    }
}

TEST_F(RecentFileMenu, EntriesAreNumberedNewestFirstAndTheFifthDropsOut) {
    EXPECT_EQ(RecentItems(),
              (std::vector<MenuItem>{{"Recent File", ID_FILE_MRU_FILE1, true}}));
    for (const char* p : {"C:\\d\\1.kvx", "C:\\d\\2.kvx", "C:\\d\\3.kvx"})
        m_app.AddToRecentFileList(p);
    EXPECT_EQ(RecentItems(), (std::vector<MenuItem>{
                                 {"&1 C:\\d\\3.kvx", ID_FILE_MRU_FILE1, false},
                                 {"&2 C:\\d\\2.kvx", ID_FILE_MRU_FILE2, false},
                                 {"&3 C:\\d\\1.kvx", ID_FILE_MRU_FILE3, false}}));
    for (const char* p : {"C:\\d\\4.kvx", "C:\\d\\5.kvx", "C:\\d\\3.kvx"})
        m_app.AddToRecentFileList(p);
    EXPECT_EQ(RecentItems(), (std::vector<MenuItem>{
                                 {"&1 C:\\d\\3.kvx", ID_FILE_MRU_FILE1, false},
                                 {"&2 C:\\d\\5.kvx", ID_FILE_MRU_FILE2, false},
                                 {"&3 C:\\d\\4.kvx", ID_FILE_MRU_FILE3, false},
                                 {"&4 C:\\d\\2.kvx", ID_FILE_MRU_FILE4, false}}));
    // "Exit" is still where it belongs, after one separator.
    int count = GetMenuItemCount(m_fileMenu);
    EXPECT_EQ(GetMenuItemID(m_fileMenu, count - 1), static_cast<UINT>(ID_APP_EXIT));
    EXPECT_TRUE(GetMenuState(m_fileMenu, count - 2, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(RecentFileMenu, EntriesKeepTheNumbersOfTheirPlaces) {
    const std::string mru = "Software\\" + m_app.AppKeyPath() + "\\Recent File List";
    SetString(HKEY_CURRENT_USER, mru, "File2", "C:\\d\\two.kvx");
    SetString(HKEY_CURRENT_USER, mru, "File4", "C:\\d\\four.kvx");
    m_app.LoadStdProfileSettings(4);
    EXPECT_EQ(RecentItems(), (std::vector<MenuItem>{
                                 {"&2 C:\\d\\two.kvx", ID_FILE_MRU_FILE2, false},
                                 {"&4 C:\\d\\four.kvx", ID_FILE_MRU_FILE4, false}}));
    // A new entry takes the first place; the others keep theirs.
    m_app.AddToRecentFileList("C:\\d\\new.kvx");
    EXPECT_EQ(RecentItems(), (std::vector<MenuItem>{
                                 {"&1 C:\\d\\new.kvx", ID_FILE_MRU_FILE1, false},
                                 {"&2 C:\\d\\two.kvx", ID_FILE_MRU_FILE2, false},
                                 {"&4 C:\\d\\four.kvx", ID_FILE_MRU_FILE4, false}}));
}

TEST_F(RecentFileMenu, TheGrayedPlaceholderComesBackWhenTheListEmpties) {
    // The list was filled before the menu was first opened.
    m_app.AddToRecentFileList("C:\\d\\only.kvx");
    EXPECT_EQ(RecentItems(), (std::vector<MenuItem>{
                                 {"&1 C:\\d\\only.kvx", ID_FILE_MRU_FILE1, false}}));
    m_app.m_pRecentFileList->Remove(0);
    EXPECT_EQ(RecentItems(),
              (std::vector<MenuItem>{{"Recent File", ID_FILE_MRU_FILE1, true}}));
    // And it goes again with the next entry.
    m_app.AddToRecentFileList("C:\\d\\again.kvx");
    EXPECT_EQ(RecentItems(), (std::vector<MenuItem>{
                                 {"&1 C:\\d\\again.kvx", ID_FILE_MRU_FILE1, false}}));
}

}  // namespace
