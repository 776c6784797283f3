// The registry profile: where it lives, what start-up reads and creates,
// what exit writes back, and what "Unregister" removes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CCommandLineInfo.h"
#include "framework/win/CRecentFileList.h"
#include "tests/win/profile/CProfileTestApp.h"
#include "tests/win/profile/ProfileTestSupport.h"

namespace {

// The app takes these as (kApp, kCompany), but the registry path puts the company first:
// Software\korvex profile tests\korvex-profile-test.
const char kCompany[] = "korvex profile tests";
const char kApp[] = "korvex-profile-test";
const std::string kAppKey = std::string("Software\\") + kCompany + "\\" + kApp;
const std::string kMru = kAppKey + "\\Recent File List";
const std::string kSettings = kAppKey + "\\Settings";

using Values = std::map<std::string, std::string>;

TEST(Profile, StartUpCreatesTheKeysAndAnEmptyRunLeavesNoRecentFileList) {
    CProfileTestApp app(kApp, kCompany);
    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, kAppKey));
    app.LoadStdProfileSettings(4);
    // Reads create the keys they look in.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kMru));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kSettings));
    EXPECT_EQ(app.m_nNumPreviewPages, 0);
    app.ExitInstance();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kMru));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kSettings));
    // KeyValues gives an empty map for a missing key too, so the KeyExists check before this one
    // is needed to tell the two apart.
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kSettings), Values());
    EXPECT_TRUE(app.m_boxes.empty());
}

// Place 2 has no value and must stay empty through load and exit. If the list closed the gap on
// reading, File3 would be written back as File2.
TEST(Profile, RecentFilesKeepTheirPlacesFromReadToWrite) {
    CProfileTestApp app(kApp, kCompany);
    SetString(HKEY_CURRENT_USER, kMru, "File1", "C:\\one.kvx");
    SetString(HKEY_CURRENT_USER, kMru, "File3", "C:\\three.kvx");
    SetString(HKEY_CURRENT_USER, kMru, "File4", "C:\\four.kvx");
    SetString(HKEY_CURRENT_USER, kMru, "File5", "C:\\five.kvx");  // beyond 4
    SetString(HKEY_CURRENT_USER, kMru, "Stray", "C:\\stray.kvx");
    // RegDeleteKeyA refuses a key that has subkeys, so this one makes sure that exit clears the
    // key with all that is below it.
    SetString(HKEY_CURRENT_USER, kMru + "\\Sub", "x", "y");
    app.LoadStdProfileSettings(4);
    const CRecentFileList& list = *app.m_pRecentFileList;
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_STREQ(list[0], "C:\\one.kvx");
    EXPECT_STREQ(list[1], "");
    EXPECT_STREQ(list[2], "C:\\three.kvx");
    EXPECT_STREQ(list[3], "C:\\four.kvx");

    app.ExitInstance();
    // The whole key was replaced: nothing stray, nothing below, each entry
    // under its own name.
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kMru),
              (Values{{"File1", "C:\\one.kvx"},
                      {"File3", "C:\\three.kvx"},
                      {"File4", "C:\\four.kvx"}}));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kMru + "\\Sub"));
}

// The places of the list as File1 to File4 hold them ("" for no value).
using Places = std::vector<std::string>;

// Places count from 0 and value names from 1, and an empty place gets no value at all: {"", A, "",
// B} becomes File2 = A and File4 = B.
Values AsRegistry(const Places& places) {
    Values values;
    for (size_t i = 0; i < places.size(); ++i)
        if (!places[i].empty()) values["File" + std::to_string(i + 1)] = places[i];
    return values;
}

struct PlacesCase {
    const char* name;
    Places stored;
    const char* added;    // opened or saved; nullptr: nothing
    int removed;          // the entry that failed to open; -1: none
    Places written;
};

// The freed place is that of the path itself if it is listed, otherwise the first empty one,
// otherwise the last. Entries before it shift by one, those after it stay, and the path goes in
// front.
TEST(Profile, OpeningOrSavingMovesTheEntriesAboveTheFreedPlaceDownOne) {
    const char* A = "C:\\d\\a.kvx";
    const char* B = "C:\\d\\b.kvx";
    const char* C = "C:\\d\\c.kvx";
    const char* X = "C:\\d\\x.kvx";
    const char* Y = "C:\\d\\y.kvx";
    // Adding C to {X, "", A, B} frees place 1, so X moves there and A and B stay. Adding B to {"",
    // A, "", B} frees place 3, not the gap at 0, so all three before it shift: {B, "", A, ""}. A
    // match ignores case, and the new spelling is the one kept.
    const PlacesCase cases[] = {
        {"only File2 and File4, nothing done", {"", A, "", B}, nullptr, -1, {"", A, "", B}},
        {"a new path takes the empty first place", {"", A, "", B}, C, -1, {C, A, "", B}},
        {"the entries above the first gap move into it", {X, "", A, B}, C, -1, {C, X, A, B}},
        {"a full list drops its last entry", {X, A, B, Y}, C, -1, {C, X, A, B}},
        {"a listed path leaves its place", {"", A, "", B}, B, -1, {B, "", A, ""}},
        {"a listed path in other case", {X, A, "", B}, "c:\\D\\A.KVX", -1,
         {"c:\\D\\A.KVX", X, "", B}},
        {"an empty list", {"", "", "", ""}, A, -1, {A, "", "", ""}},
        {"a failed entry goes, the later ones move up", {"", A, "", B}, nullptr, 1,
         {"", "", B, ""}},
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProfileTestApp app(kApp, kCompany);
        // Empty places are skipped here, not deleted, so the row needs a key without old values:
        // one left from the row before would fill a gap.
        for (const auto& [name, path] : AsRegistry(c.stored))
            SetString(HKEY_CURRENT_USER, kMru, name.c_str(), path);
        app.LoadStdProfileSettings(4);
        if (c.added) app.AddToRecentFileList(c.added);
        if (c.removed >= 0) app.m_pRecentFileList->Remove(c.removed);
        app.ExitInstance();
        EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kMru), AsRegistry(c.written));
    }
}

// Five additions leave 5, 4, 3, 2, with 1 dropped. Adding 3 again frees the third place, so 5 and
// 4 shift and 2 stays fourth: 3, 5, 4, 2.
TEST(Profile, TheListKeepsFourPathsNewestFirstWithoutDuplicates) {
    CProfileTestApp app(kApp, kCompany);
    app.LoadStdProfileSettings(4);
    for (const char* p : {"C:\\d\\1.kvx", "C:\\d\\2.kvx", "C:\\d\\3.kvx",
                          "C:\\d\\4.kvx", "C:\\d\\5.kvx"})
        app.AddToRecentFileList(p);
    // The one in third place, written in other case, moves to the top.
    app.AddToRecentFileList("c:\\D\\3.KVX");
    app.ExitInstance();
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kMru),
              (Values{{"File1", "c:\\D\\3.KVX"},
                      {"File2", "C:\\d\\5.kvx"},
                      {"File3", "C:\\d\\4.kvx"},
                      {"File4", "C:\\d\\2.kvx"}}));
}

TEST(Profile, RelativeNamesAreKeptAsFullPaths) {
    CProfileTestApp app(kApp, kCompany);
    app.LoadStdProfileSettings(4);
    char cur[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cur);
    std::string expected = std::string(cur);
    // GetCurrentDirectoryA ends a drive root with a backslash, as in C:\, but other folders
    // without one, so it is added only where it is missing.
    if (expected.back() != '\\') expected += '\\';
    app.AddToRecentFileList("rel.kvx");
    EXPECT_STREQ((*app.m_pRecentFileList)[0], (expected + "rel.kvx").c_str());
}

struct PagesCase {
    const char* name;
    bool stored;
    DWORD value;
    int loaded;
    int chosen;               // by the page button; 0: not used
    const char* writtenBack;  // nullptr: no value at exit
};

// The clamp changes only the number in memory. Exit writes the value only after SetPreviewPages,
// so a stored 5 is used as 2 but stays 5 in the registry.
TEST(Profile, PreviewPagesIsReadClampedAndWrittenBackOnlyWhenChosen) {
    // 0xFFFFFFFF would be -1 as a signed int, yet it must load as 2, not 0, so the limit has to
    // apply to the unsigned value. In the last row the choice equals the loaded 2 and still
    // replaces the 5: what counts is that a choice was made, not that the number changed.
    const PagesCase cases[] = {
        {"nothing stored", false, 0, 0, 0, nullptr},
        {"a stored 0", true, 0, 0, 0, "dword:0"},
        {"a stored 1", true, 1, 1, 0, "dword:1"},
        {"a stored 2", true, 2, 2, 0, "dword:2"},
        {"a stored 5 is read as 2 and kept", true, 5, 2, 0, "dword:5"},
        {"the largest value", true, 0xFFFFFFFF, 2, 0, "dword:4294967295"},
        {"chosen without a stored value", false, 0, 0, 1, "dword:1"},
        {"chosen over a stored 5", true, 5, 2, 1, "dword:1"},
        {"chosen as what was read", true, 5, 2, 2, "dword:2"},
    };
    for (const PagesCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProfileTestApp app(kApp, kCompany);
        if (c.stored) SetDword(HKEY_CURRENT_USER, kSettings, "PreviewPages", c.value);
        app.LoadStdProfileSettings(4);
        EXPECT_EQ(app.m_nNumPreviewPages, c.loaded);
        if (c.chosen) app.SetPreviewPages(c.chosen);
        app.ExitInstance();
        Values v = KeyValues(HKEY_CURRENT_USER, kSettings);
        if (c.writtenBack)
            EXPECT_EQ(v, (Values{{"PreviewPages", c.writtenBack}}));
        else
            EXPECT_EQ(v.count("PreviewPages"), 0u);
    }
}

// The real preview's page button, with the program's document and view.
TEST(Profile, ThePreviewsPageButtonIsWhatWritesPreviewPages) {
    // A stored 5 loads as 2, and each press switches between two pages and one. Two presses end at
    // 2 again, but the button was used, so 2 replaces the 5; without a press the 5 stays.
    struct Run { const char* name; int presses; const char* writtenBack; };
    const Run runs[] = {
        {"previewed without the button", 0, "dword:5"},
        {"two presses come back to two pages", 2, "dword:2"},
        {"one press: one page", 1, "dword:1"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        CProfileTestApp app(kApp, kCompany);
        SetDword(HKEY_CURRENT_USER, kSettings, "PreviewPages", 5);
        app.LoadStdProfileSettings(4);
        app.AddProgramTemplate(TRUE);
        ASSERT_NE(app.m_pMainWnd, nullptr);
        app.Command(ID_FILE_PRINT_PREVIEW);
        for (int i = 0; i < run.presses; ++i) app.Command(AFX_ID_PREVIEW_NUMPAGE);
        app.Command(AFX_ID_PREVIEW_CLOSE);
        EXPECT_TRUE(app.m_boxes.empty());
        app.ExitInstance();
        EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kSettings),
                  (Values{{"PreviewPages", run.writtenBack}}));
    }
}

// The two keys end differently. The File1 number loads as an empty place and is gone after exit,
// which rewrites the whole list key. The PreviewPages text loads as 0, not 2, and survives because
// no page count was chosen.
TEST(Profile, ValuesOfAnotherTypeCountAsMissing) {
    CProfileTestApp app(kApp, kCompany);
    SetDword(HKEY_CURRENT_USER, kMru, "File1", 5);
    SetString(HKEY_CURRENT_USER, kMru, "File2", "C:\\two.kvx");
    SetString(HKEY_CURRENT_USER, kSettings, "PreviewPages", "2");
    app.LoadStdProfileSettings(4);
    EXPECT_STREQ((*app.m_pRecentFileList)[0], "");
    EXPECT_STREQ((*app.m_pRecentFileList)[1], "C:\\two.kvx");
    EXPECT_EQ(app.m_nNumPreviewPages, 0);
    app.ExitInstance();
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kMru), (Values{{"File2", "C:\\two.kvx"}}));
    // Left as it was stored.
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kSettings), (Values{{"PreviewPages", "2"}}));
}

TEST(Profile, AKeyThatCannotBeMadeLeavesAnEmptyListSilently) {
    // A key name over 255 characters is refused by the registry.
    std::string tooLong(300, 'k');
    CProfileTestApp app(kApp, tooLong.c_str());
    ASSERT_FALSE(app.GetProfile().OpenAppKey());
    app.LoadStdProfileSettings(4);
    EXPECT_STREQ((*app.m_pRecentFileList)[0], "");
    EXPECT_EQ(app.m_nNumPreviewPages, 0);
    // The list and the page count both get something to save, so exit has work to do on a key it
    // cannot open and must still show no message box.
    app.AddToRecentFileList("C:\\kept-in-memory.kvx");
    app.SetPreviewPages(2);
    app.ExitInstance();
    EXPECT_TRUE(app.m_boxes.empty());
}

// ---- Unregister ---------------------------------------------------------

const char kTypeKey[] = "Korvex.Document";
const char kExtKey[] = ".kvx";

// A null value name sets the key's default value. For .kvx that default names the owning type; a
// null extOwner adds no key, while "" adds one that belongs to nobody.
void RegisterShellType(const char* extOwner) {
    SetString(HKEY_CLASSES_ROOT, std::string(kTypeKey), nullptr, "Korvex Document");
    SetString(HKEY_CLASSES_ROOT, std::string(kTypeKey) + "\\shell\\open\\command",
              nullptr, "korvex.exe \"%1\"");
    if (extOwner) SetString(HKEY_CLASSES_ROOT, kExtKey, nullptr, extOwner);
}

void RemoveShellType() {
    DeleteTree(HKEY_CLASSES_ROOT, kTypeKey);
    DeleteTree(HKEY_CLASSES_ROOT, kExtKey);
}

// Loading first makes the profile keys even when a test stored nothing, so Unregister has keys to
// remove; loading after it would make them again.
BOOL RunUnregister(CProfileTestApp& app) {
    app.LoadStdProfileSettings(4);
    app.AddProgramTemplate(FALSE);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    return app.ProcessShellCommand(info);
}

TEST(Unregister, RemovesTheProfileShowsTheMessageAndSkipsTheExitWrite) {
    CProfileTestApp app(kApp, kCompany, "/UnRegister");
    SetString(HKEY_CURRENT_USER, kMru, "File1", "C:\\one.kvx");
    SetDword(HKEY_CURRENT_USER, kSettings, "PreviewPages", 2);
    EXPECT_FALSE(RunUnregister(app));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    ASSERT_EQ(app.m_boxes.size(), 1u);
    EXPECT_EQ(app.m_boxes[0].text,
              "System registry entries have been removed and the INI file (if "
              "any) was deleted.");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kAppKey));
    // Nobody else is left under the company key: it goes too.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string("Software\\") + kCompany));
    // File1 was loaded before its key was removed, so an ordinary exit write could bring the
    // profile back. The KeyExists check that follows shows it does not.
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kAppKey));
}

TEST(Unregister, KeepsTheCompanyKeyOfOtherProgramsAndIsQuietWhenEmbedded) {
    const std::string other = std::string("Software\\") + kCompany + "\\other";
    SetString(HKEY_CURRENT_USER, other, "kept", "yes");
    {
        CProfileTestApp app(kApp, kCompany, "-unregserver -Embedding");
        EXPECT_FALSE(RunUnregister(app));
        EXPECT_TRUE(app.m_boxes.empty());
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kAppKey));
        EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, other), (Values{{"kept", "yes"}}));
    }
    // Unregister leaves the company key because of "other". Left behind, it would fail the test
    // above, which expects that key to be gone.
    DeleteTree(HKEY_CURRENT_USER, std::string("Software\\") + kCompany);
}

struct ShellCase {
    const char* extOwner;  // nullptr: no ".kvx" key at all
    bool extRemoved;
};

// The type key goes in each row. The .kvx key goes only if its default value is empty or names our
// type, in upper or lower case; "Other.Document" keeps it.
TEST(Unregister, RemovesTheShellRegistrationAndOnlyAnExtensionOfOursOrNobodys) {
    const ShellCase cases[] = {
        {nullptr, false},
        {"", true},
        {"Korvex.Document", true},
        {"KORVEX.DOCUMENT", true},
        {"Other.Document", false},
    };
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.extOwner ? c.extOwner : "(no .kvx key)");
        // RegisterShellType(nullptr) leaves an existing .kvx key alone, so only this removal makes
        // the first row start without one.
        RemoveShellType();
        RegisterShellType(c.extOwner);
        CProfileTestApp app(kApp, kCompany, "/Unregister");
        EXPECT_FALSE(RunUnregister(app));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kTypeKey));
        if (c.extOwner) {
            EXPECT_EQ(KeyExists(HKEY_CLASSES_ROOT, kExtKey), !c.extRemoved);
        }
    }
    RemoveShellType();
}

}  // namespace
