// Reads a shape text file (".dat") into a new set of shapes.
#pragma once

#include "model/CShapeArray.h"

// Opens pathName (read-only, not shared, existing files only), takes its
// whole text (mapped or read, see CFileContents) and parses it with the system's ANSI
// code page (see CShapeTextParser); a large file is parsed in chunks on
// several threads, with the same result (see CChunkedShapeTextParser), and
// each piece of its text goes back to the system once it is parsed. Only on success does shapes take the
// result; its former shapes are destroyed. On failure shapes is unchanged.
//
// Raises CFileException (cause, system error and pathName) when the file
// cannot be opened or read, also when a page of it fails or another
// program cuts it short while it is parsed (see CFileContents::CheckRead),
// and CMemoryException when memory runs out or the file is too large to be
// held in memory. A file that grows meanwhile imports as it was.
void ImportShapeText(const char* pathName, CShapeArray& shapes);

class CFile;

// The same for a file already open for reading, at its start, whatever it
// shares with other programs; file stays open.
void ImportShapeText(CFile& file, CShapeArray& shapes);
