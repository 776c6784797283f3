/*
 * Checks how newline-separated resource strings are taken apart: SplitCommandString cuts once, at
 * the first newline, while NewlineField picks one field by its zero-based index.
 */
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

TEST(CommandString, FieldsOfADocumentString) {
    const CString docString("\nkorvex\nKorvex\n\n\nKorvex.Document\nKorvex Document");
    struct Row { int index; bool found; const char* field; };
    // The leading newline makes field 0 empty but present, and the last field needs no newline
    // after it. Index 7 is one past the end, which is told from an empty field only by the return
    // value.
    const Row rows[] = {
        {0, true, ""}, {1, true, "korvex"}, {2, true, "Korvex"}, {3, true, ""},
        {5, true, "Korvex.Document"}, {6, true, "Korvex Document"}, {7, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // Starts non-empty to show that the output is replaced, and emptied when the field is not
        // found.
        CString field("stale");
        EXPECT_EQ(row.found, NewlineField(docString, row.index, field));
        EXPECT_STREQ(static_cast<const char*>(field), row.field);
    }
}
