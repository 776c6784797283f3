// Every command of the program as the user meets it: its menu item, keys,
// toolbar button, prompt and tooltip, and whether it is enabled.
#pragma once

#include <windows.h>

#include <vector>

struct CKey {
    UINT vk;
    bool ctrl, shift, alt;
    const char* name;
};

struct CCommandRow {
    UINT nID;
    const char* popup;     // the menu-bar popup holding the item, or null
    const char* itemText;  // its text, exactly
    bool enabled;
    int check;             // -1: not a toggle; else its check mark while shown
    std::vector<CKey> keys;
    int button;            // index in the toolbar, or -1
    const char* prompt;    // the message line while highlighted
    const char* tooltip;   // after the newline; null when no button
};

const std::vector<CCommandRow>& CommandTable();
