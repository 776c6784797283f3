// The message line while the user walks the menus with the keyboard: each
// highlighted item's prompt in turn (nothing for Import), the system menu's
// prompts, and "Ready" once the menu is closed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/win/frame/FrameTestApp.h"

namespace {

class MenuWalkTest : public CStartedFrameTest {
protected:

    // Opens a menu with its key, then reads the message line at each of
    // `items` highlighted items, moving down one each time; closes it.
    std::vector<std::string> Walk(UINT openKey, size_t items) {
        std::vector<std::string> seen;
        std::vector<std::function<void()>> steps = {[=] { SendKey(openKey, false, false, true); }};
        for (size_t i = 0; i < items; ++i)
            steps.push_back([&] {
                seen.push_back(PaneText(frame, 0));
                SendKey(VK_DOWN);
            });
        steps.push_back([] { SendKey(VK_ESCAPE); });
        steps.push_back([] { SendKey(VK_ESCAPE); });
        PlayInput(steps, 250);
        app.Idle();
        return seen;
    }
};

TEST_F(MenuWalkTest, TheFileMenuShowsEachItemsPromptInTurn) {
    const std::vector<std::string> expected = {
        "Create a new document",
        "Open an existing document",
        "Save the active document",
        "Save the active document with a new name",
        "",  // Import has no prompt
        "Print the active document",
        "Display full pages",
        "Change the printer and printing options",
        "Open this document",
        "Quit the application; prompts to save documents",
        "Create a new document",  // round again
    };
    EXPECT_EQ(expected, Walk('F', expected.size()));
    EXPECT_EQ("Ready", PaneText(frame, 0));
}

TEST_F(MenuWalkTest, TheSystemMenuShowsItsPrompts) {
    std::vector<std::string> seen = Walk(VK_SPACE, 8);
    // Whatever the system menu holds, its commands have their prompts.
    for (const char* prompt : {"Restore the window to normal size",
                               "Change the window position", "Change the window size",
                               "Reduce the window to an icon",
                               "Enlarge the window to full size",
                               "Close the active window and prompts to save the documents"}) {
        bool found = false;
        for (const std::string& s : seen) found = found || s == prompt;
        EXPECT_TRUE(found) << prompt;
    }
    EXPECT_EQ("Ready", PaneText(frame, 0));
    EXPECT_NE(nullptr, app.Frame());
}

}  // namespace
