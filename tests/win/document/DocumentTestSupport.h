// Small helpers of the document tests: a private folder, file bytes, and
// documents to save.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "model/CShapeArray.h"

using Bytes = std::vector<unsigned char>;

// A new folder of its own under the system's temporary folder, removed
// with its files (and empty folders) at the end.
class CScratchFolder {
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    std::string Path(const std::string& name) const;
    // The names of the files in the folder, sorted.
    std::vector<std::string> Files() const;

private:
    std::string m_path;
};

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);

// Shapes that exercise the format: an empty name, a name with a zero byte,
// a hidden shape, extreme and negative coordinates; nPoints points in all.
CShapeArray SomeShapes(int nPoints = 7, const char* firstName = "line");
// The document file of shapes, as the program writes it.
Bytes FileOf(const CShapeArray& shapes);

// "" when equal, else the first difference.
std::string Difference(const CShapeArray& a, const CShapeArray& b);

// Holds a file open with no sharing, as another program can.
class CLockedFile {
public:
    explicit CLockedFile(const std::string& path);
    ~CLockedFile();
    CLockedFile(const CLockedFile&) = delete;
    CLockedFile& operator=(const CLockedFile&) = delete;
    bool IsLocked() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};
