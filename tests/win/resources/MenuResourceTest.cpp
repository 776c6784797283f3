// The main menu as the system loads it from resource 128: every popup and
// item with its text, command, kind and state.
#include <windows.h>

#include "framework/res/FrameworkIds.h"
#include "framework/win/HandleOwners.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Kind { Command, Separator };

struct ExpectedItem {
    Kind kind;
    const char* text;
    UINT id;
    bool grayed;
};

struct ExpectedPopup {
    const char* text;
    std::vector<ExpectedItem> items;
};

// These three helpers keep the table below readable and set the kind and the grayed flag, so a row
// states just its text and id.
ExpectedItem Command(const char* text, UINT id) { return {Kind::Command, text, id, false}; }
ExpectedItem Grayed(const char* text, UINT id) { return {Kind::Command, text, id, true}; }
ExpectedItem Separator() { return {Kind::Separator, "", 0, false}; }

const std::vector<ExpectedPopup>& ExpectedMenu()
{
    // Popups and items are matched by position, separators included, so a new menu entry has to be
    // added here at the same place.
    static const std::vector<ExpectedPopup> menu = {
        {"&File", {
            Command("&New\tCtrl+N", 57600),
            Command("&Open...\tCtrl+O", 57601),
            Command("&Save\tCtrl+S", 57603),
            Command("Save &As...", 57604),
            Separator(),
            Command("&Import...", 32771),
            Command("&Print...\tCtrl+P", 57607),
            Command("Print Pre&view", 57609),
            Command("P&rint Setup...", 57606),
            Separator(),
            Grayed("Recent File", 57616),
            Separator(),
            Command("E&xit", 57665),
        }},
        {"&Edit", {
            Command("&Undo\tCtrl+Z", 57643),
            Separator(),
            Command("Cu&t\tCtrl+X", 57635),
            Command("&Copy\tCtrl+C", 57634),
            Command("&Paste\tCtrl+V", 57637),
        }},
        {"&View", {
            Command("&Toolbar", 59392),
            Command("&Status Bar", 59393),
            Separator(),
            Command("S&hapes...", 32772),
        }},
        {"&Help", {
            Command("&About korvex...", 57664),
        }},
    };
    return menu;
}

// The defaults are also what a failed read returns.
struct ActualItem {
    UINT type = 0;
    UINT id = 0;
    HMENU submenu = nullptr;
    std::string text;
    UINT state = 0;   // GetMenuState's MF_* bits
};

ActualItem ReadItem(HMENU menu, UINT position)
{
    char text[256] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    // MIIM_STRING asks for the text apart from the type, so fType comes back with the type flags
    // alone.
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    // Tells the call how much room text has; the call overwrites it with the length of the text.
    info.cch = sizeof text;
    ActualItem item;
    // On failure the item stays at its defaults. Type 0 equals MFT_STRING, so for a normal item
    // the empty text and id 0 expose the failure, and for a separator the type does.
    if (!GetMenuItemInfoA(menu, position, TRUE, &info))
        return item;
    item.type = info.fType;
    item.id = info.wID;
    item.submenu = info.hSubMenu;
    item.text = text;
    // For a popup, GetMenuState also puts the number of items in the high byte: File with its 13
    // items gives 0x0D10. The mask drops that and the popup flag, leaving 0.
    item.state = GetMenuState(menu, position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    return item;
}

void ExpectItem(const ExpectedItem& expected, const ActualItem& actual)
{
    // No item inside a popup may open a further menu; the popups themselves are checked in the
    // test below.
    EXPECT_EQ(nullptr, actual.submenu);
    if (expected.kind == Kind::Separator) {
        EXPECT_EQ(static_cast<UINT>(MFT_SEPARATOR), actual.type);
        EXPECT_EQ(0u, actual.id);
        // A separator's text and state are not compared.
        return;
    }
    EXPECT_EQ(static_cast<UINT>(MFT_STRING), actual.type);
    EXPECT_EQ(expected.text, actual.text);
    EXPECT_EQ(expected.id, actual.id);
    // Exact equality: a checked item, or one disabled without being grayed, fails as well.
    EXPECT_EQ(expected.grayed ? static_cast<UINT>(MF_GRAYED) : 0u, actual.state);
}

TEST(MenuResource, EveryPopupAndItemIsAsDesigned)
{
    // This menu is never attached to a window, so no window would free it; the owner object holds
    // it until the test ends. The submenus belong to it and get no owner of their own.
    OwnedMenu bar(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
    ASSERT_NE(nullptr, bar.Get());
    const std::vector<ExpectedPopup>& expected = ExpectedMenu();
    // The counts are asserted before each loop, so an extra item at the end is caught and no index
    // runs past the menu.
    ASSERT_EQ(static_cast<int>(expected.size()), GetMenuItemCount(bar.Get()));
    for (UINT p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(expected[p].text);
        ActualItem popup = ReadItem(bar.Get(), p);
        EXPECT_EQ(expected[p].text, popup.text);
        EXPECT_EQ(0u, popup.state);
        ASSERT_NE(nullptr, popup.submenu);
        ASSERT_EQ(static_cast<int>(expected[p].items.size()), GetMenuItemCount(popup.submenu));
        for (UINT i = 0; i < expected[p].items.size(); ++i) {
            // Numbers start at 1 and count separators, so in File "&Import..." is item 6.
            SCOPED_TRACE("item " + std::to_string(i + 1) + " " + expected[p].items[i].text);
            ExpectItem(expected[p].items[i], ReadItem(popup.submenu, i));
        }
    }
}

}  // namespace
