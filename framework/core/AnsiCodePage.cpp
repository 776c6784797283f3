// Lead-byte queries over the platform's table, with a test override.
#include "framework/core/AnsiCodePage.h"

#include <cstring>

namespace {

// Read only while g_testOverride is set; going back to the system's table leaves the old contents
// here.
uint8_t g_testTable[256];
bool g_testOverride = false;

}  // namespace

const uint8_t* AnsiLeadByteTable() {
    return g_testOverride ? g_testTable : AnsiSystemLeadByteTable();
}

bool AnsiIsLeadByte(uint8_t b) { return AnsiLeadByteTable()[b] != 0; }

// Scans the current table on each call, so an override counts at once; one nonzero entry is
// enough.
bool AnsiIsDoubleByte() {
    const uint8_t* table = AnsiLeadByteTable();
    for (int i = 0; i < 256; ++i)
        if (table[i]) return true;
    return false;
}

void AnsiOverrideLeadBytesForTesting(const uint8_t* table) {
    g_testOverride = table != nullptr;
    if (table != nullptr) memcpy(g_testTable, table, sizeof g_testTable);
}
