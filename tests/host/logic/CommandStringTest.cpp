#include "framework/logic/CommandString.h"

#include <gtest/gtest.h>

TEST(CommandString, PromptBeforeTheFirstNewlineTipAfterIt) {
    struct Row { const char* full; const char* prompt; const char* tip; };
    const Row rows[] = {
        {"Open an existing document\nOpen", "Open an existing document", "Open"},
        {"No tooltip here", "No tooltip here", ""},
        {"\nTip only", "", "Tip only"},
        {"Prompt\n", "Prompt", ""},
        {"One\nTwo\nThree", "One", "Two\nThree"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.full);
        CommandString parts = SplitCommandString(CString(row.full));
        EXPECT_STREQ(static_cast<const char*>(parts.prompt), row.prompt);
        EXPECT_STREQ(static_cast<const char*>(parts.tip), row.tip);
    }
}
