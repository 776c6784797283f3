#include "framework/logic/SaveTempName.h"

#include "framework/core/AnsiCodePage.h"

namespace {

const char kPrefix = '~';
const char kTempSuffix[] = ".tmp";
const char kRecordSuffix[] = ".own";
static_assert(sizeof kRecordSuffix == sizeof kTempSuffix, "a record's name is its file's, suffix swapped");
const int kSuffixLength = sizeof kTempSuffix - 1;
const int kCounterDigits = 4;
// "~" + "." + the counter + the suffix.
const int kDecorationLength = 1 + 1 + kCounterDigits + kSuffixLength;

// The part of targetName that goes into the name: all of it, or as much as
// fits, never ending inside a double-byte character.
CString NamePart(const CString& targetName) {
    // Ten characters of decoration leave 245 for the name.
    const int room = kMaxFileNameLength - kDecorationLength;
    if (targetName.GetLength() <= room) return targetName;
    int cut = 0;
    while (cut < targetName.GetLength()) {
        // The walk starts at the front because a trail byte can't be told from an ordinary
        // character on its own. A double-byte character starting at 244 would end at 246, so the
        // cut stays at 244.
        int width = AnsiIsLeadByte(static_cast<uint8_t>(targetName[cut])) ? 2 : 1;
        if (cut + width > room) break;
        cut += width;
    }
    return targetName.Left(cut);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

CString PatternOf(const CString& targetName, const char* suffix) {
    CString pattern;
    pattern.Format("%c%s.%s%s", kPrefix, NamePart(targetName).GetString(),
                   CString('?', kCounterDigits).GetString(), suffix);
    return pattern;
}

bool IsNameOf(const CString& fileName, const CString& targetName, const char* suffix) {
    const CString part = NamePart(targetName);
    const int partLength = part.GetLength();
    if (fileName.GetLength() != partLength + kDecorationLength) return false;
    if (fileName[0] != kPrefix) return false;
    if (fileName.Mid(1, partLength).CompareNoCase(part) != 0) return false;
    int at = 1 + partLength;
    if (fileName[at++] != '.') return false;
    for (int i = 0; i < kCounterDigits; ++i)
        if (!IsHexDigit(fileName[at++])) return false;
    return fileName.Mid(at).CompareNoCase(suffix) == 0;
}

}  // namespace

CString SaveTempName(const CString& targetName, unsigned counter) {
    CString name;
    name.Format("%c%s.%04x%s", kPrefix, NamePart(targetName).GetString(),
                counter & 0xFFFFu, kTempSuffix);
    return name;
}

bool IsSaveTempName(const CString& fileName, const CString& targetName) {
    return IsNameOf(fileName, targetName, kTempSuffix);
}

CString SaveRecordName(const CString& tempName) {
    return tempName.Left(tempName.GetLength() - kSuffixLength) + kRecordSuffix;
}

CString SaveLeftoverPattern(const CString& targetName) { return PatternOf(targetName, ".*"); }

bool IsSaveRecordName(const CString& fileName, const CString& targetName) {
    return IsNameOf(fileName, targetName, kRecordSuffix);
}

CString TempNameOfRecord(const CString& recordName) {
    return recordName.Left(recordName.GetLength() - kSuffixLength) + kTempSuffix;
}
