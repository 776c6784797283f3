// Which accelerator a key message makes. The frame matches accelerators
// itself (not the system), so that the key of a disabled command is taken
// and does nothing.
#pragma once

#include <vector>

// Accelerator flags, with the values of the system's accelerator tables.
constexpr unsigned kAccelVirtKey = 0x01;
constexpr unsigned kAccelShift = 0x04;
constexpr unsigned kAccelControl = 0x08;
constexpr unsigned kAccelAlt = 0x10;

struct AccelEntry {
    unsigned flags = 0;  // kAccel*
    unsigned key = 0;    // a virtual key, or a character without kAccelVirtKey
    unsigned command = 0;
};

enum class KeyKind { KeyDown, Character, Other };

struct KeyPress {
    KeyKind kind = KeyKind::Other;
    unsigned key = 0;  // the virtual key of a key-down, the character of a char
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The command of the first entry the key press makes, or 0. A virtual-key
// entry needs exactly its modifiers; a character entry needs Alt only when
// it names Alt.
unsigned MatchAccelerator(const std::vector<AccelEntry>& table, const KeyPress& press);
