// The system's 8-bit (ANSI) code page, as far as the portable code needs it:
// which bytes start a double-byte character, and conversion from UTF-16.
// Windows builds ask the system; the host build is a single-byte fallback
// (bytes 0x00-0xFF stand for U+0000-U+00FF, every other character is '?').
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/CString.h"

// True when the code page has double-byte characters.
bool AnsiIsDoubleByte();
bool AnsiIsLeadByte(uint8_t b);
// 256 entries, nonzero for lead bytes; valid for the program's life.
const uint8_t* AnsiLeadByteTable();
// count UTF-16 code units (no terminator needed) converted to the code page;
// characters that it cannot represent become '?'.
CString AnsiFromUtf16(const uint16_t* chars, size_t count);

// Implemented per platform: the system's table (256 entries).
const uint8_t* AnsiSystemLeadByteTable();

// Tests only: replaces the lead-byte table (256 entries, copied), or goes
// back to the system's with nullptr. Conversion is not affected.
void AnsiOverrideLeadBytesForTesting(const uint8_t* table);
