// The rule for a command's string-table entry: the status-line prompt is the
// text before the first newline, the tooltip the text after it. An entry
// with no newline is all prompt and has no tooltip.
#pragma once

#include "framework/core/CString.h"

struct CommandString {
    CString prompt;
    CString tip;
};

CommandString SplitCommandString(const CString& full);
