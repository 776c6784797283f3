/*
 * Reads, writes and clears registry keys and small files for the tests, so that what a test stores
 * or checks does not pass through the profile code under test. The setters create the whole path,
 * and KeyValues turns a key into a map that one comparison can check. Deleting works from the
 * innermost level outwards, and the handle on a key or folder is closed before the key or folder
 * itself is removed.
 */
#include "tests/win/profile/ProfileTestSupport.h"

#include <fstream>

#include "framework/win/HandleOwners.h"

bool KeyExists(HKEY root, const std::string& path) {
    RegistryKey key;
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()) ==
           ERROR_SUCCESS;
}

void DeleteTree(HKEY root, const std::string& path) {
    {
        RegistryKey key;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS,
                          key.Receive()) != ERROR_SUCCESS)
            return;
        char child[256];
        DWORD size = sizeof child;
        // The index stays 0 because each deletion moves the next child there.
        while (RegEnumKeyExA(key.Get(), 0, child, &size, nullptr, nullptr,
                             nullptr, nullptr) == ERROR_SUCCESS) {
            DeleteTree(root, path + "\\" + child);
            // RegEnumKeyExA replaced size with the length of the name, so it is set back to the
            // full buffer.
            size = sizeof child;
            // A child that could not be deleted would come back at index 0 forever.
            if (KeyExists(root, path + "\\" + child)) break;
        }
    }  // closed before it is deleted
    RegDeleteKeyA(root, path.c_str());
}

void DeleteKeyIfEmpty(HKEY root, const std::string& path) {
    // Starting at 1 makes a failed query count as not empty, so the key is kept.
    DWORD subkeys = 1, values = 1;
    {
        RegistryKey key;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()) !=
            ERROR_SUCCESS)
            return;
        RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr,
                         nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    }  // closed before it is deleted
    if (subkeys == 0 && values == 0) RegDeleteKeyA(root, path.c_str());
}

std::map<std::string, std::string> KeyValues(HKEY root,
                                             const std::string& path) {
    std::map<std::string, std::string> values;
    RegistryKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[2048];
        // One byte is held back for the zero added to text below, since the registry may hold
        // strings without one.
        DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
        if (RegEnumValueA(key.Get(), i, name, &nameSize, nullptr, &type, data,
                          &dataSize) != ERROR_SUCCESS)
            break;
        if (type == REG_DWORD) {
            DWORD v;
            memcpy(&v, data, sizeof v);
            values[name] = "dword:" + std::to_string(v);
        } else {
            data[dataSize] = 0;
            values[name] = reinterpret_cast<char*>(data);
        }
    }
    return values;
}

static RegistryKey CreatePath(HKEY root, const std::string& path) {
    RegistryKey key;
    RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    key.Receive(), nullptr);
    return key;
}

void SetString(HKEY root, const std::string& path, const char* name,
               const std::string& value) {
    RegistryKey key = CreatePath(root, path);
    // The size includes the closing zero, as REG_SZ data should. A null name sets the key's
    // default value.
    RegSetValueExA(key.Get(), name, 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

void SetDword(HKEY root, const std::string& path, const char* name,
              DWORD value) {
    RegistryKey key = CreatePath(root, path);
    RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                   sizeof value);
}

std::string MakeTempFolder(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + name;
    RemoveFolder(path);
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

void RemoveFolder(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Entering ".." would climb out of the folder and delete its neighbours. The continue
            // still reaches FindNextFileA in the loop condition.
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(path + "\\" + name);
            else
                DeleteFileA((path + "\\" + name).c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

// Lowest byte first on any machine: 30 becomes 1E 00 00 00.
static void PutInt32(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// The file is 25 bytes plus the name: six 4-byte numbers and one length byte, which limits the
// name to 255 characters.
void WriteDocument(const std::string& path, const std::string& shapeName) {
    std::string bytes;
    PutInt32(bytes, 1);  // one shape
    bytes += static_cast<char>(shapeName.size());
    bytes += shapeName;
    PutInt32(bytes, 1);  // visible
    PutInt32(bytes, 1);  // one point
    PutInt32(bytes, 10);
    PutInt32(bytes, 20);
    PutInt32(bytes, 30);
    WriteBytes(path, bytes);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode matters: the point's 10 is the byte 0A, which text mode would write as 0D 0A.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
