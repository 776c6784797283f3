/*
 * Checks which command MatchAccelerator picks from a small table for a key press, and that it
 * returns 0 when no entry fits. Each row is looked up on its own in the same constant table.
 */
#include "framework/logic/AcceleratorMatch.h"

#include <gtest/gtest.h>

namespace {

const unsigned kVirtCtrl = kAccelVirtKey | kAccelControl;
// No entry uses command 0, so 0 can stand for no match. The two 0x75 entries differ only in Shift:
// the earlier one must not catch the press meant for the later.
const std::vector<AccelEntry> kTable = {
    {kVirtCtrl, 'N', 57600},
    {kVirtCtrl, 'Z', 57643},
    {kAccelVirtKey | kAccelAlt, 0x08 /* Backspace */, 57643},
    {kAccelVirtKey | kAccelShift, 0x2E /* Delete */, 57635},
    {kAccelVirtKey, 0x75 /* F6 */, 57680},
    {kAccelVirtKey | kAccelShift, 0x75, 57681},
    {kAccelAlt, 'q', 1001},  // a character entry that names Alt
    {0, '+', 1002},          // a character entry without modifiers
};

TEST(AcceleratorMatch, VirtualKeysNeedExactlyTheirModifiersCharactersTheirAlt) {
    struct Row {
        const char* what;
        KeyPress press;
        unsigned command;
    };
    // The three flags of a press are Shift, Ctrl and Alt, in that order. Shift does not keep the
    // '+' character from matching, but it does rule out Ctrl+N.
    const Row rows[] = {
        {"Ctrl+N", {KeyKind::KeyDown, 'N', false, true, false}, 57600},
        {"N alone", {KeyKind::KeyDown, 'N', false, false, false}, 0},
        {"Ctrl+Shift+N", {KeyKind::KeyDown, 'N', true, true, false}, 0},
        {"Ctrl+Alt+N", {KeyKind::KeyDown, 'N', false, true, true}, 0},
        {"Ctrl+N as a character", {KeyKind::Character, 'N', false, true, false}, 0},
        {"Alt+Backspace", {KeyKind::KeyDown, 0x08, false, false, true}, 57643},
        {"Backspace alone", {KeyKind::KeyDown, 0x08, false, false, false}, 0},
        {"Shift+Delete", {KeyKind::KeyDown, 0x2E, true, false, false}, 57635},
        {"F6", {KeyKind::KeyDown, 0x75, false, false, false}, 57680},
        {"Shift+F6: the later entry", {KeyKind::KeyDown, 0x75, true, false, false}, 57681},
        {"Ctrl+F6", {KeyKind::KeyDown, 0x75, false, true, false}, 0},
        {"Alt+q", {KeyKind::Character, 'q', false, false, true}, 1001},
        {"q without Alt", {KeyKind::Character, 'q', false, false, false}, 0},
        {"+ with Shift held", {KeyKind::Character, '+', true, false, false}, 1002},
        {"+ as a key-down", {KeyKind::KeyDown, '+', false, false, false}, 0},
        {"a key-up", {KeyKind::Other, 'N', false, true, false}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.command, MatchAccelerator(kTable, row.press));
    }
    // This press finds 57600 in the full table, so the 0 is due to the empty one.
    EXPECT_EQ(0u, MatchAccelerator({}, rows[0].press)) << "an empty table";
}

}  // namespace
