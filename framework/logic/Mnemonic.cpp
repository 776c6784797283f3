/*
 * Scans for the first unpaired ampersand and compares in lower case, folding only A to Z so that
 * the result doesn't depend on the locale.
 */
#include "framework/logic/Mnemonic.h"

namespace {

char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
}

}  // namespace

char MnemonicOf(const char* text) {
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            // Skips the pair's second ampersand: "A&&&B" gives b.
            ++p;
            continue;
        }
        return Lower(static_cast<unsigned char>(p[1]));
    }
    return 0;
}

bool IsMnemonic(const char* text, unsigned ch) {
    char mnemonic = MnemonicOf(text);
    return mnemonic != 0 && ch < 256 &&
           mnemonic == Lower(static_cast<unsigned char>(ch));
}
