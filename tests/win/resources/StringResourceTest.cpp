// The string table as the program loads it: every text the program and the
// framework rely on, exact, and the commands that must have none.
#include <windows.h>

#include "framework/res/FrameworkIds.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text includes its newlines, which separate parts such as a command's prompt and its tooltip.
// Moving one fails the comparison even if the words are the same.
struct ExpectedString {
    UINT id;
    const char* text;
};

const std::vector<ExpectedString>& ExpectedStrings()
{
    // The lambda runs once, on the first call. It lets the table be completed by a loop and still
    // end up const.
    static const std::vector<ExpectedString> strings = [] {
        std::vector<ExpectedString> table = {
            // The document string and the application title.
            {128, "korvex\n\nKorvex\nMarnoquil Files(*.kvx)\n.kvx\nKorvex.Document\nKorvex Document"},
            {57344, "korvex"},
            // Command prompts and tooltips.
            {57600, "Create a new document\nNew"},
            {57601, "Open an existing document\nOpen"},
            {57603, "Save the active document\nSave"},
            {57604, "Save the active document with a new name\nSave As"},
            {57606, "Change the printer and printing options\nPrint Setup"},
            {57607, "Print the active document\nPrint"},
            {57609, "Display full pages\nPrint Preview"},
            {57634, "Copy the selection and put it on the Clipboard\nCopy"},
            {57635, "Cut the selection and put it on the Clipboard\nCut"},
            {57637, "Insert Clipboard contents\nPaste"},
            {57643, "Undo the last action\nUndo"},
            {57664, "Display program information, version number and copyright\nAbout"},
            {57665, "Quit the application; prompts to save documents\nExit"},
            {57680, "Switch to the next window pane\nNext Pane"},
            {57681, "Switch back to the previous window pane\nPrevious Pane"},
            {59392, "Show or hide the toolbar\nToggle ToolBar"},
            {59393, "Show or hide the status bar\nToggle StatusBar"},
            {32772, "Hide or show shapes"},
            // What the frame shows.
            {57345, "Ready"},
            {59137, "CAP"},
            {59138, "NUM"},
            {59139, "SCRL"},
            {61184, "Change the window size"},
            {61185, "Change the window position"},
            {61186, "Reduce the window to an icon"},
            {61187, "Enlarge the window to full size"},
            {61188, "Switch to the next document window"},
            {61189, "Switch to the previous document window"},
            {61190, "Close the active window and prompts to save the documents"},
            {61202, "Restore the window to normal size"},
            {61203, "Activate Task List"},
            {61445, "Close print preview mode\nCancel Preview"},
            // The framework's texts that the program's behaviour names.
            {61443, "Untitled"},
            {AFX_IDS_ALLFILTER, "All Files (*.*)"},
            {AFX_IDS_OPENFILE, "Open"},
            {AFX_IDS_SAVEFILE, "Save As"},
            {AFX_IDS_ONEPAGE, "&One Page"},
            {AFX_IDS_TWOPAGE, "&Two Page"},
            {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
            {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
            {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
            {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
            {AFX_IDP_ARCH_ENDOFFILE, "Unexpected file format."},
            {AFX_IDP_ARCH_BADFORMAT, "Unexpected file format."},
            {AFX_IDP_UNREG_DONE,
             "System registry entries have been removed and the INI file (if any) was deleted."},
        };
        // Both ends are included, which makes 16 entries sharing one text. The first id, 57616, is
        // also that of the grayed recent-file item in the menu.
        for (UINT id = 57616; id <= 57631; ++id)   // every recent-file entry
            table.push_back({id, "Open this document"});
        return table;
    }();
    return strings;
}

// LoadString returns 0 for a missing string; the buffer is far larger than
// any text, so a full buffer means a runaway string.
bool LoadText(UINT id, std::string& text)
{
    char buffer[1024];
    int length = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    // The length excludes the terminator. On failure text becomes empty, so a caller never sees
    // the value of an earlier call or the unset buffer.
    text.assign(buffer, length > 0 ? length : 0);
    return length > 0;
}

TEST(StringResource, EveryStringHasItsExactText)
{
    // Nothing in this loop stops the test, so one run reports each wrong or missing string. A
    // missing one fails twice: once for the return value and once for the empty text.
    for (const ExpectedString& expected : ExpectedStrings()) {
        SCOPED_TRACE("string " + std::to_string(expected.id));
        std::string text;
        EXPECT_TRUE(LoadText(expected.id, text));
        // One side is a std::string, so the characters are compared, not the pointers.
        EXPECT_EQ(expected.text, text);
    }
}

TEST(StringResource, ImportAndDirectPrintHaveNoString)
{
    // 32771 is the menu's Import command, which must stay without a prompt although Shapes, 32772,
    // has one. Giving either id a string means moving it to the table above.
    for (UINT id : {32771u, 57608u}) {
        SCOPED_TRACE("string " + std::to_string(id));
        std::string text;
        EXPECT_FALSE(LoadText(id, text)) << "found \"" << text << "\"";
    }
}

// The framework's messages that we worded ourselves: each one must exist,
// read as a sentence, and name the file exactly once where it is about one.
TEST(StringResource, FrameworkMessagesExistAndFileErrorsNameTheFile)
{
    // namesFile tells which rule applies: exactly one "%1" when it is true, none when it is false.
    struct Message { UINT id; bool namesFile; };
    const Message messages[] = {
        {AFX_IDS_PREVIEWPAGEDESC, false}, {AFX_IDP_COMMAND_FAILURE, false},
        {AFX_IDP_FAILED_MEMORY_ALLOC, false}, {AFX_IDP_FAILED_TO_START_PRINT, false},
        {AFX_IDP_NO_PRINTER, false}, {AFX_IDP_ARCH_GENERIC, false},
        {AFX_IDP_FILE_GENERIC, true}, {AFX_IDP_FILE_NOT_FOUND, true},
        {AFX_IDP_FILE_BAD_PATH, true}, {AFX_IDP_FILE_TOO_MANY_OPEN, true},
        {AFX_IDP_FILE_ACCESS_DENIED, true}, {AFX_IDP_FILE_INVALID, true},
        {AFX_IDP_FILE_REMOVE_CURRENT, true}, {AFX_IDP_FILE_DIR_FULL, true},
        {AFX_IDP_FILE_BAD_SEEK, true}, {AFX_IDP_FILE_HARD_IO, true},
        {AFX_IDP_FILE_SHARING, true}, {AFX_IDP_FILE_LOCKING, true},
        {AFX_IDP_FILE_DISKFULL, true}, {AFX_IDP_FILE_EOF, true},
    };
    for (const Message& message : messages) {
        SCOPED_TRACE("string " + std::to_string(message.id));
        std::string text;
        // Has to stop the test when the string is missing, since text.back() below needs a
        // non-empty text.
        ASSERT_TRUE(LoadText(message.id, text));
        size_t first = text.find("%1");
        if (message.namesFile) {
            EXPECT_NE(std::string::npos, first) << text;
            // Searches on behind the first match: in "%1 was %1" the first is at 0, and the search
            // from 2 finds the second at 7. If there was no first match, first + 2 wraps round to
            // 1 and the search finds nothing, so only the check above fails.
            EXPECT_EQ(std::string::npos, text.find("%1", first + 2)) << text;
            // The full stop is checked just for the messages about a file; the others may end
            // differently.
            EXPECT_EQ('.', text.back()) << text;
        } else {
            // A "%1" here would fail the test, because these messages are not meant to carry a
            // file name.
            EXPECT_EQ(std::string::npos, first) << text;
        }
    }
}

}  // namespace
