// The accelerator table as the system loads it: entries in order, each a
// virtual-key entry with exactly its modifiers.
#include <windows.h>

#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ExpectedKey {
    const char* name;
    BYTE modifiers;   // FCONTROL, FALT, FSHIFT; FVIRTKEY is expected on every entry
    WORD key;
    WORD command;
};

// Order matters, since the test compares by index. Some commands have two keys: Ctrl+Z and
// Alt+Backspace both send 57643, so a command id alone does not identify an entry.
const ExpectedKey kExpectedKeys[] = {
    {"Ctrl+N", FCONTROL, 'N', 57600},
    {"Ctrl+O", FCONTROL, 'O', 57601},
    {"Ctrl+S", FCONTROL, 'S', 57603},
    {"Ctrl+P", FCONTROL, 'P', 57607},
    {"Ctrl+Z", FCONTROL, 'Z', 57643},
    {"Ctrl+X", FCONTROL, 'X', 57635},
    {"Ctrl+C", FCONTROL, 'C', 57634},
    {"Ctrl+V", FCONTROL, 'V', 57637},
    {"Alt+Backspace", FALT, VK_BACK, 57643},
    {"Shift+Delete", FSHIFT, VK_DELETE, 57635},
    {"Ctrl+Insert", FCONTROL, VK_INSERT, 57634},
    {"Shift+Insert", FSHIFT, VK_INSERT, 57637},
    {"F6", 0, VK_F6, 57680},
    {"Shift+F6", FSHIFT, VK_F6, 57681},
};

TEST(AcceleratorResource, EntriesAreInOrderWithExactModifiers)
{
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(nullptr, table);
    // With a null buffer the call copies nothing and returns the number of entries.
    int count = CopyAcceleratorTableA(table, nullptr, 0);
    // Has to stop the test on a mismatch, because the loop uses count to index kExpectedKeys.
    ASSERT_EQ(static_cast<int>(std::size(kExpectedKeys)), count);
    std::vector<ACCEL> entries(count);
    ASSERT_EQ(count, CopyAcceleratorTableA(table, entries.data(), count));
    for (int i = 0; i < count; ++i) {
        const ExpectedKey& expected = kExpectedKeys[i];
        SCOPED_TRACE(std::string("entry ") + std::to_string(i + 1) + " " + expected.name);
        // Compares the whole flag byte, so a surplus modifier fails too: Ctrl+N must be 1 | 8 = 9,
        // and plain F6 just FVIRTKEY, 1.
        EXPECT_EQ(FVIRTKEY | expected.modifiers, static_cast<int>(entries[i].fVirt));
        EXPECT_EQ(expected.key, entries[i].key);
        EXPECT_EQ(expected.command, entries[i].cmd);
    }
    DestroyAcceleratorTable(table);
}

}  // namespace
