#include "framework/logic/CommandString.h"

CommandString SplitCommandString(const CString& full) {
    int newline = full.Find('\n');
    if (newline < 0) return {full, CString()};
    return {full.Left(newline), full.Mid(newline + 1)};
}
