/*
 * Finds each newline by searching on from just after the previous one, and hands back copies of
 * the pieces, leaving the source text as it was.
 */
#include "framework/logic/CommandString.h"

bool NewlineField(const CString& full, int index, CString& field) {
    field.Empty();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        int newline = full.Find('\n', start);
        if (newline < 0) return false;
        start = newline + 1;
    }
    int end = full.Find('\n', start);
    if (end < 0) end = full.GetLength();
    field = full.Mid(start, end - start);
    return true;
}

CommandString SplitCommandString(const CString& full) {
    int newline = full.Find('\n');
    if (newline < 0) return {full, CString()};
    // Later newlines stay in the tip: "A\nB\nC" gives "A" and "B\nC".
    return {full.Left(newline), full.Mid(newline + 1)};
}
