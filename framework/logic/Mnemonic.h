// A control's mnemonic: the character after the single '&' of its text
// ("&Next Page" is pressed with N); "&&" is a plain ampersand.
#pragma once

// The mnemonic of text in lower case, or 0 when it has none.
char MnemonicOf(const char* text);

// Whether the typed character ch (any case) is text's mnemonic.
bool IsMnemonic(const char* text, unsigned ch);
