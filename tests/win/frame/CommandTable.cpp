/*
 * Holds the expected look and state of the commands as plain data, which the frame tests walk row
 * by row and compare with the running program. A row without a popup has no menu item, so its
 * state and prompt are looked up by command id instead. The rows describe the state the tests
 * start from, with both bars shown; a change to a menu, key, button or prompt in the program needs
 * the same change here.
 */
#include "tests/win/frame/CommandTable.h"

#include "framework/res/FrameworkIds.h"
#include "res/resource.h"

namespace {
// The three flags stand in the order ctrl, shift, alt. The name is the label a failing key test
// prints.
CKey Ctrl(UINT vk, const char* name) { return {vk, true, false, false, name}; }
CKey Shift(UINT vk, const char* name) { return {vk, false, true, false, name}; }
CKey Alt(UINT vk, const char* name) { return {vk, false, false, true, name}; }
CKey Plain(UINT vk, const char* name) { return {vk, false, false, false, name}; }
}  // namespace

// Built on the first call and kept until the program ends, so callers may hold a pointer to a row,
// as the Save test does.
const std::vector<CCommandRow>& CommandTable() {
    // Texts are compared exactly, with the ampersand and the tab before the key name, and an empty
    // prompt means that an empty message line is expected. Button indexes count separators too: 0
    // to 2, then 4 to 6, then 8 and 9, as positions 3 and 7 are separators. A row with button -1
    // has a null tooltip. A command with two keys lists both, and the key test sends them one
    // after the other. An enabled row that gets a key also needs a case in that test's expected(),
    // which otherwise takes the key to do nothing.
    static const std::vector<CCommandRow> rows = {
        {ID_FILE_NEW, "&File", "&New\tCtrl+N", true, -1, {Ctrl('N', "Ctrl+N")}, 0,
         "Create a new document", "New"},
        {ID_FILE_OPEN, "&File", "&Open...\tCtrl+O", true, -1, {Ctrl('O', "Ctrl+O")}, 1,
         "Open an existing document", "Open"},
        {ID_FILE_SAVE, "&File", "&Save\tCtrl+S", true, -1, {Ctrl('S', "Ctrl+S")}, 2,
         "Save the active document", "Save"},
        {ID_FILE_SAVE_AS, "&File", "Save &As...", true, -1, {}, -1,
         "Save the active document with a new name", nullptr},
        {ID_FILE_IMPORT, "&File", "&Import...", true, -1, {}, -1, "", nullptr},
        {ID_FILE_PRINT, "&File", "&Print...\tCtrl+P", true, -1, {Ctrl('P', "Ctrl+P")}, 8,
         "Print the active document", "Print"},
        {ID_FILE_PRINT_PREVIEW, "&File", "Print Pre&view", true, -1, {}, -1,
         "Display full pages", nullptr},
        {ID_FILE_PRINT_SETUP, "&File", "P&rint Setup...", true, -1, {}, -1,
         "Change the printer and printing options", nullptr},
        {ID_FILE_MRU_FILE1, "&File", "Recent File", false, -1, {}, -1,
         "Open this document", nullptr},
        {ID_APP_EXIT, "&File", "E&xit", true, -1, {}, -1,
         "Quit the application; prompts to save documents", nullptr},
        {ID_EDIT_UNDO, "&Edit", "&Undo\tCtrl+Z", false, -1,
         {Ctrl('Z', "Ctrl+Z"), Alt(VK_BACK, "Alt+Backspace")}, -1,
         "Undo the last action", nullptr},
        {ID_EDIT_CUT, "&Edit", "Cu&t\tCtrl+X", false, -1,
         {Ctrl('X', "Ctrl+X"), Shift(VK_DELETE, "Shift+Delete")}, 4,
         "Cut the selection and put it on the Clipboard", "Cut"},
        {ID_EDIT_COPY, "&Edit", "&Copy\tCtrl+C", false, -1,
         {Ctrl('C', "Ctrl+C"), Ctrl(VK_INSERT, "Ctrl+Insert")}, 5,
         "Copy the selection and put it on the Clipboard", "Copy"},
        {ID_EDIT_PASTE, "&Edit", "&Paste\tCtrl+V", false, -1,
         {Ctrl('V', "Ctrl+V"), Shift(VK_INSERT, "Shift+Insert")}, 6,
         "Insert Clipboard contents", "Paste"},
        {ID_VIEW_TOOLBAR, "&View", "&Toolbar", true, 1, {}, -1,
         "Show or hide the toolbar", nullptr},
        {ID_VIEW_STATUS_BAR, "&View", "&Status Bar", true, 1, {}, -1,
         "Show or hide the status bar", nullptr},
        {ID_VIEW_SHAPES, "&View", "S&hapes...", true, -1, {}, -1,
         "Hide or show shapes", nullptr},
        {ID_APP_ABOUT, "&Help", "&About korvex...", true, -1, {}, 9,
         "Display program information, version number and copyright", "About"},
        {ID_NEXT_PANE, nullptr, nullptr, false, -1, {Plain(VK_F6, "F6")}, -1,
         "Switch to the next window pane", nullptr},
        {ID_PREV_PANE, nullptr, nullptr, false, -1, {Shift(VK_F6, "Shift+F6")}, -1,
         "Switch back to the previous window pane", nullptr},
    };
    return rows;
}
