// The names of the temporary files a save writes beside its target before
// it moves the finished file over the target:
//
//     "~" + the target's file name + "." + four hex digits + ".tmp"
//
// for example "~drawing.kvx.03a7.tmp" for "drawing.kvx". A target name too
// long for that to stay within one path component (255 characters) is cut
// at a character boundary, so every target gets a valid name.
//
// Beside a temporary file, from just before its first bytes become the
// document's until it has replaced the target, lies its ownership record:
// the same name ending in ".own" ("~drawing.kvx.03a7.own"; SaveRecord.h).
#pragma once

#include "framework/core/CString.h"

// The longest file name (one path component) the file systems take.
const int kMaxFileNameLength = 255;

// The temporary name for targetName with the counter's low 16 bits.
CString SaveTempName(const CString& targetName, unsigned counter);
// Whether fileName is one of SaveTempName's names for targetName, compared
// without regard to ASCII case as the file systems of Windows do.
bool IsSaveTempName(const CString& fileName, const CString& targetName);

// The name of the ownership record of the temporary file tempName.
CString SaveRecordName(const CString& tempName);
// Whether fileName is one of the record names for targetName.
bool IsSaveRecordName(const CString& fileName, const CString& targetName);
// A directory search pattern that finds every temporary name and every
// record name for targetName (and possibly more: check each name).
CString SaveLeftoverPattern(const CString& targetName);
// The temporary file whose record is recordName.
CString TempNameOfRecord(const CString& recordName);
