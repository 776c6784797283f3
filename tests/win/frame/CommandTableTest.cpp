// The command table row by row, through the running program's frame: the
// menu item's text and state, the check mark of the bar toggles, what each
// key does, the prompt on the message line and the toolbar button with its
// tooltip.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "framework/res/FrameworkIds.h"
#include "framework/win/CCmdUI.h"
#include "framework/win/CDocument.h"
#include "res/resource.h"
#include "tests/win/frame/CommandTable.h"
#include "tests/win/frame/FrameTestApp.h"

namespace {

// A failed call leaves the empty initial text, so a missing item shows up as a text mismatch. The
// text is cut at 255 characters.
std::string MenuString(HMENU menu, int pos) {
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The popup of the menu bar whose text is popupText, and its position.
HMENU FindPopup(HMENU bar, const char* popupText, int* pIndex) {
    // GetMenuItemCount gives -1 for an invalid menu, so the loop does not run and the result is
    // null. *pIndex is written only on a match.
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        if (MenuString(bar, i) == popupText) {
            *pIndex = i;
            return GetSubMenu(bar, i);
        }
    return nullptr;
}

// Gives the position of the item in this popup alone, or -1. Items of nested submenus are not
// searched: GetMenuItemID reports such an entry as -1, not as a command.
int FindItem(HMENU popup, UINT nID) {
    for (int i = 0; i < GetMenuItemCount(popup); ++i)
        if (GetMenuItemID(popup, i) == nID) return i;
    return -1;
}

class CommandTableTest : public CStartedFrameTest {
protected:

    // Opens the row's popup the way the menu bar does before showing it.
    HMENU PreparePopup(const CCommandRow& row) {
        // row.popup must not be null, as it is compared as a C string; rows without a menu item
        // have to be skipped before this call.
        int index = -1;
        HMENU popup = FindPopup(frame->GetMenu(), row.popup, &index);
        if (popup)
            frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                               MAKELPARAM(index, FALSE));
        return popup;
    }

    UINT ItemState(const CCommandRow& row) {
        HMENU popup = PreparePopup(row);
        int pos = popup ? FindItem(popup, row.nID) : -1;
        // The value for a missing item has all bits set, as GetMenuState itself reports one. It
        // therefore fails a check that MF_GRAYED or MF_CHECKED is clear, but would pass one that
        // only wants a bit set.
        return pos < 0 ? 0xFFFFFFFF : GetMenuState(popup, pos, MF_BYPOSITION);
    }

    // Enabled as a menu item or button would be: an update handler's say,
    // else whether some class on the route handles the command.
    bool RouteEnables(UINT nID) {
        CTestCmdUI state;
        state.m_nID = nID;
        state.DoUpdate(frame, TRUE);
        return state.m_bEnabled != FALSE;
    }
};

TEST_F(CommandTableTest, MenuItemsHaveTheirTextAndState) {
    for (const CCommandRow& row : CommandTable()) {
        if (!row.popup) continue;
        SCOPED_TRACE(row.itemText);
        // The popup is prepared before anything is read, because the enabled and checked states
        // are brought up to date by WM_INITMENUPOPUP.
        HMENU popup = PreparePopup(row);
        ASSERT_NE(nullptr, popup) << row.popup;
        int pos = FindItem(popup, row.nID);
        ASSERT_GE(pos, 0) << "no item with id " << row.nID;
        EXPECT_EQ(row.itemText, MenuString(popup, pos));
        UINT state = GetMenuState(popup, pos, MF_BYPOSITION);
        // Either flag alone counts as not enabled.
        EXPECT_EQ(row.enabled, (state & (MF_GRAYED | MF_DISABLED)) == 0);
        if (row.check >= 0) {
            EXPECT_EQ(row.check == 1, (state & MF_CHECKED) != 0);
        }
    }
}

TEST_F(CommandTableTest, CommandsWithoutAMenuItemAreEnabledAsTheTableSays) {
    for (const CCommandRow& row : CommandTable()) {
        if (row.popup) continue;
        SCOPED_TRACE(row.nID);
        EXPECT_EQ(row.enabled, RouteEnables(row.nID));
    }
}

TEST_F(CommandTableTest, ToolbarButtonsAreTheTableButtonsWithTheirTooltips) {
    CToolBar& bar = frame->ToolBar();
    // Ten positions are eight buttons and two separators. Separators take up an index too, so the
    // buttons sit at 0 to 2, 4 to 6 and 8 to 9, and row.button counts the same way.
    ASSERT_EQ(10, bar.GetCount());
    EXPECT_EQ(ID_SEPARATOR, bar.GetItemID(3));
    EXPECT_EQ(ID_SEPARATOR, bar.GetItemID(7));
    int buttons = 0;
    for (const CCommandRow& row : CommandTable()) {
        if (row.button < 0) continue;
        ++buttons;
        SCOPED_TRACE(row.tooltip);
        EXPECT_EQ(row.nID, bar.GetItemID(row.button));
        EXPECT_EQ(row.enabled, (bar.GetButtonStyle(row.button) & TBBS_DISABLED) == 0);

        char text[128] = "";
        TTTOOLINFOA tool = {};
        // This size leaves out the last field of the structure, which older versions of the common
        // controls do not know and would reject.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = bar.m_hWnd;
        // The tooltip control finds a tool by its window and id together; the id here is the
        // button's index, not its command. If none is found, text stays empty and the comparison
        // below fails.
        tool.uId = static_cast<UINT_PTR>(row.button);
        tool.lpszText = text;
        ASSERT_NE(nullptr, bar.GetToolTipWnd());
        SendMessageA(bar.GetToolTipWnd(), TTM_GETTEXTA, sizeof text,
                     reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(row.tooltip, text);
    }
    // Counted from the table's side, so that a toolbar button whose row is missing is noticed.
    EXPECT_EQ(8, buttons);
}

TEST_F(CommandTableTest, SaveStaysEnabledWhetherOrNotTheDocumentIsModified) {
    const CCommandRow* save = nullptr;
    for (const CCommandRow& row : CommandTable())
        if (row.nID == ID_FILE_SAVE) save = &row;
    ASSERT_NE(nullptr, save);
    // Going back to FALSE also covers the change from modified to not modified, not just the
    // starting state.
    for (BOOL modified : {FALSE, TRUE, FALSE}) {
        SCOPED_TRACE(modified ? "modified" : "not modified");
        frame->GetActiveDocument()->SetModifiedFlag(modified);
        // The toolbar button is read directly after this idle pass, while ItemState refreshes the
        // menu item itself.
        app.Idle();
        EXPECT_EQ(0u, ItemState(*save) & MF_GRAYED);
        EXPECT_EQ(0u, frame->ToolBar().GetButtonStyle(save->button) & TBBS_DISABLED);
    }
}

TEST_F(CommandTableTest, BarTogglesHideAndShowTheirBarWithTheCheckMark) {
    for (const CCommandRow& row : CommandTable()) {
        if (row.check < 0) continue;
        SCOPED_TRACE(row.itemText);
        CControlBar* bar = frame->GetControlBar(row.nID);
        ASSERT_NE(nullptr, bar);
        RECT shown = ScreenRect(bar->m_hWnd);
        // The bar must be visible at the start: the first command hides it and the second shows it
        // again, which also leaves the frame as it was for the next row.
        for (bool visible : {false, true}) {
            frame->SendMessage(WM_COMMAND, row.nID);
            app.Idle();
            EXPECT_EQ(visible, bar->IsWindowVisible() != FALSE);
            EXPECT_EQ(visible, (ItemState(row) & MF_CHECKED) != 0);
        }
        RECT back = ScreenRect(bar->m_hWnd);
        EXPECT_TRUE(EqualRect(&shown, &back)) << "the bar came back elsewhere";
    }
}

TEST_F(CommandTableTest, HighlightingAnItemShowsItsPromptAndClosingTheMenuReady) {
    for (const CCommandRow& row : CommandTable()) {
        SCOPED_TRACE(row.nID);
        if (!row.popup) {
            // With no item to highlight, the prompt is asked of the frame directly instead of
            // being read from the message line.
            CString prompt;
            frame->GetMessageString(row.nID, prompt);
            EXPECT_STREQ(row.prompt, prompt.GetString());
            continue;
        }
        HMENU popup = PreparePopup(row);
        frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(row.nID, MF_HILITE),
                           reinterpret_cast<LPARAM>(popup));
        EXPECT_EQ(row.prompt, PaneText(frame, 0));
        // Flags of 0xFFFF with a null menu handle are how Windows says that the menu has closed.
        frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        EXPECT_EQ("Ready", PaneText(frame, 0));
    }
}

// What a key does: the command it runs and the class that handles it, or
// nothing at all.
TEST_F(CommandTableTest, KeysRunTheirCommandOnlyWhenItIsEnabled) {
    // Their dialogs would wait for a person: only their routing is seen.
    frame->m_notRun = {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT};
    struct Expected {
        UINT nID;
        const char* handler;
    };
    // Any command not listed here is expected to do nothing, so a new enabled command with a key
    // needs its own case. New is not among the commands held back above: it really runs, and must
    // do so without a message box.
    auto expected = [](UINT nID) -> Expected {
        switch (nID) {
        case ID_FILE_NEW: return {nID, "CKorvexApp"};
        case ID_FILE_OPEN: return {nID, "CKorvexApp"};
        case ID_FILE_SAVE: return {nID, "CKorvexDoc"};
        case ID_FILE_PRINT: return {nID, "CKorvexView"};
        default: return {0, nullptr};  // disabled: nothing happens
        }
    };
    for (const CCommandRow& row : CommandTable()) {
        for (const CKey& key : row.keys) {
            SCOPED_TRACE(key.name);
            frame->m_dispatched.clear();
            app.m_boxes.clear();
            // Done when its release has been handled: a key that runs
            // nothing has had every chance to.
            ASSERT_TRUE(PressKey(key.vk, key.ctrl, key.shift, key.alt)) << "the key never arrived";
            // Asked of app, not of the frame pointer, which could be stale if the key closed the
            // window; the lines below read through that pointer.
            ASSERT_NE(nullptr, app.Frame()) << "the program went away";
            Expected want = expected(row.nID);
            std::vector<std::string> ran;
            // Entries with an empty handler name are commands that no class took, so they do not
            // count as run.
            for (const CDispatched& d : frame->m_dispatched)
                if (!d.handler.empty()) ran.push_back(std::to_string(d.nID) + " " + d.handler);
            if (want.nID) {
                // Exactly one, so a key that runs its command twice fails too; it also guards the
                // access to ran[0].
                ASSERT_EQ(1u, ran.size());
                EXPECT_EQ(std::to_string(want.nID) + " " + want.handler, ran[0]);
            } else {
                EXPECT_TRUE(ran.empty()) << ran.front();
            }
            EXPECT_TRUE(app.m_boxes.empty()) << app.m_boxes.front();
        }
    }
}

TEST_F(CommandTableTest, CtrlNStartsANewDocumentAfterTheSaveQuestion) {
    CDocument* doc = frame->GetActiveDocument();
    doc->SetModifiedFlag(TRUE);
    // The answer has to be in place before the key is pressed, since the question comes up while
    // the key is handled. No drops the changes without a save.
    app.m_answer = IDNO;
    ASSERT_TRUE(PressKey('N', true)) << "the key never arrived";
    ASSERT_EQ(1u, app.m_boxes.size());
    EXPECT_EQ("Save changes to Untitled?", app.m_boxes[0]);
    EXPECT_FALSE(doc->IsModified());
    // The same document object is used again for the new document, so its pointer stays valid and
    // only its state is reset.
    EXPECT_EQ(doc, frame->GetActiveDocument());
}

}  // namespace
