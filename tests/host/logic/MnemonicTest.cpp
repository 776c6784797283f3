/*
 * Checks that the mnemonic is the lower-cased character after a single ampersand, with 0 for none.
 */
#include "framework/logic/Mnemonic.h"

#include <gtest/gtest.h>

TEST(Mnemonic, TheLetterAfterTheAmpersand) {
    struct Row { const char* text; char mnemonic; };
    const Row rows[] = {
        {"&Print...", 'p'}, {"Pre&v Page", 'v'}, {"Zoom &Out", 'o'},
        {"Fish && &Chips", 'c'}, {"Fish && Chips", 0}, {"No mnemonic", 0},
        {"Ends with &", 0}, {"", 0}, {nullptr, 0}, {"&1 file", '1'},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MnemonicOf(r.text), r.mnemonic) << (r.text ? r.text : "null");
}

TEST(Mnemonic, TypedInEitherCase) {
    struct Row { const char* text; unsigned ch; bool matches; };
    // No mnemonic is 0, yet a typed 0 must not match it. 'c' + 256 would match if the character
    // were cut to 8 bits.
    const Row rows[] = {
        {"&Next Page", 'n', true}, {"&Next Page", 'N', true},
        {"&Next Page", 'e', false}, {"Zoom &In", 'I', true},
        {"No mnemonic", 0, false}, {"&Close", 'c' + 256, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsMnemonic(r.text, r.ch), r.matches) << r.text << " " << r.ch;
}
