// String-table entries of several parts separated by newlines. A command's
// entry: the status-line prompt is the text before the first newline, the
// tooltip the text after it; an entry with no newline is all prompt and has
// no tooltip. A document template's entry: fields 0, 1, ... between newlines.
#pragma once

#include "framework/core/CString.h"

struct CommandString {
    CString prompt;
    CString tip;
};

CommandString SplitCommandString(const CString& full);

// Field `index` of a newline-separated entry; false (and an empty field)
// when the entry has fewer fields.
bool NewlineField(const CString& full, int index, CString& field);
