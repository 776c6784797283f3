// How a recent-file entry is named in the File menu (the text after its
// "&n " prefix). A file in the current directory shows as its title alone.
// Any other path of up to nMaxLength characters shows as it is; a longer
// one as its root ("C:\" or "\\server\share\"), "..." and as many of its
// last directories as fit before the file name. When not even that fits,
// the title alone (bAtLeastName) or nothing. The title is the file's name
// as the shell shows it, found by the caller.
#pragma once

#include "framework/core/CString.h"

CString AbbreviatePath(const CString& path, const CString& title,
                       int nMaxLength, bool bAtLeastName);

// currentDir: the current directory, with or without its final backslash;
// empty when it is not known. Directories are compared without case.
CString RecentFileDisplayName(const CString& path, const CString& title,
                              const CString& currentDir, int nMaxLength,
                              bool bAtLeastName);
