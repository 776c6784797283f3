// Registry and file helpers of the profile tests: the real registry of the
// test prefix, read and written with the plain Win32 calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

bool KeyExists(HKEY root, const std::string& path);
// Deletes a key with everything below it (nothing when it is missing).
void DeleteTree(HKEY root, const std::string& path);
void DeleteKeyIfEmpty(HKEY root, const std::string& path);
// The key's values: name -> REG_SZ text, or "dword:<n>" for a REG_DWORD.
std::map<std::string, std::string> KeyValues(HKEY root, const std::string& path);
void SetString(HKEY root, const std::string& path, const char* name,
               const std::string& value);
void SetDword(HKEY root, const std::string& path, const char* name, DWORD value);

// A fresh folder under the temporary folder (removed by the caller with
// RemoveFolder); its path ends without a backslash.
std::string MakeTempFolder(const char* name);
void RemoveFolder(const std::string& path);
// A document file of the program's format with one visible shape of one
// point named shapeName.
void WriteDocument(const std::string& path, const std::string& shapeName);
void WriteBytes(const std::string& path, const std::string& bytes);
