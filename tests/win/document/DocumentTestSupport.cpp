/*
 * Builds known shape arrays and their serialized bytes, and gives tests a private folder to put
 * them in. SomeShapes makes the input, FileOf runs it through Serialize into memory, and
 * WriteBytes and ReadBytes move raw bytes to and from disk, so a test can compare a saved file
 * byte for byte. Difference compares two arrays in memory instead and names the first mismatch.
 */
#include "tests/win/document/DocumentTestSupport.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "framework/core/CArchive.h"
#include "framework/core/CMemFile.h"

// The process id keeps test programs running at once apart, and the counter separates folders
// within one process. GetTempPathA's result ends in a backslash, so the format adds none.
CScratchFolder::CScratchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static int counter = 0;
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%skorvex-doc-%lu-%d", temp,
             GetCurrentProcessId(), ++counter);
    m_path = name;
    CreateDirectoryA(m_path.c_str(), nullptr);
}

CScratchFolder::~CScratchFolder() {
    for (const std::string& file : Files()) {
        std::string path = Path(file);
        // DeleteFileA refuses a read-only file, so the attributes are reset first. It also fails
        // on a folder, which then goes to RemoveDirectoryA; that works only while the folder is
        // empty.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(path.c_str())) RemoveDirectoryA(path.c_str());
    }
    RemoveDirectoryA(m_path.c_str());
}

std::string CScratchFolder::Path(const std::string& name) const {
    return m_path + "\\" + name;
}

std::vector<std::string> CScratchFolder::Files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(Path("*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A file that can't be opened gives the same empty result as an empty file.
Bytes ReadBytes(const std::string& path) {
    Bytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    unsigned char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

CShapeArray SomeShapes(int nPoints, const char* firstName) {
    CShapeArray shapes;
    const char* names[] = {firstName, "", "nul", "hidden"};
    for (int s = 0; s < 4; ++s) {
        CShape shape;
        shape.m_name = names[s];
        // The explicit length keeps the zero byte; without it the name would end at "a".
        if (s == 2) shape.m_name = CString("a\0b", 3);
        shape.m_visible = s != 3;
        shapes.Add(shape);
    }
    for (int i = 0; i < nPoints; ++i) {
        // Cycles through near-minimum, near-maximum and small negative values: i = 1 gives
        // INT32_MAX - 1 and i = 2 gives -2. Points are dealt round the four shapes, so 7 points
        // make counts of 2, 2, 2 and 1.
        int32_t v = i % 3 == 0 ? INT32_MIN + i : (i % 3 == 1 ? INT32_MAX - i : -i);
        CPoint3D point(v, i * 7, -v);
        shapes.ElementAt(i % 4).Add(point);
    }
    return shapes;
}

Bytes FileOf(const CShapeArray& shapes) {
    CMemFile file;
    {
        // Closed before the length is read, so that what the archive still buffers is in the file
        // by then.
        CArchive ar(&file, CArchive::store);
        const_cast<CShapeArray&>(shapes).Serialize(ar);
        ar.Close();
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

std::string Difference(const CShapeArray& a, const CShapeArray& b) {
    // Counts are compared before elements, here and for points, so the loops can index both arrays
    // with one bound.
    if (a.GetSize() != b.GetSize())
        return "shape count " + std::to_string(a.GetSize()) + " vs " +
               std::to_string(b.GetSize());
    for (int s = 0; s < a.GetSize(); ++s) {
        const CShape& x = a.ElementAt(s);
        const CShape& y = b.ElementAt(s);
        std::string where = "shape " + std::to_string(s) + ": ";
        if (x.m_name != y.m_name) return where + "name";
        if (x.m_visible != y.m_visible) return where + "visible";
        if (x.GetSize() != y.GetSize()) return where + "point count";
        for (int p = 0; p < x.GetSize(); ++p)
            if (x.ElementAt(p) != y.ElementAt(p))
                return where + "point " + std::to_string(p);
    }
    return "";
}

// Share mode 0 needs a file nobody else has open, and OPEN_EXISTING doesn't create one; on failure
// IsLocked() is false.
CLockedFile::CLockedFile(const std::string& path)
    : m_handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr)) {}

CLockedFile::~CLockedFile() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
}
