// The application's per-user profile in the registry:
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>.
// Every access opens the keys it needs (creating missing ones, reads
// included) and closes them again through their owners, so a key removed
// while the program runs is made again at the next access.
#pragma once

#include <windows.h>

#include "framework/core/CString.h"
#include "framework/win/HandleOwners.h"

class CRegistryProfile {
public:
    CRegistryProfile() = default;

    // Chooses the profile; until then there is none and every access fails.
    void Select(const char* lpszRegistryKey, const char* lpszProfileName);
    BOOL IsSelected() const;
    const CString& GetRegistryKeyName() const { return m_strRegistryKey; }
    const CString& GetProfileName() const { return m_strProfileName; }

    // A missing value, or one of another type, gives the default.
    CString GetString(const char* lpszSection, const char* lpszEntry,
                      const char* lpszDefault = nullptr) const;
    UINT GetInt(const char* lpszSection, const char* lpszEntry,
                int nDefault) const;
    // lpszValue null: the value is deleted.
    BOOL WriteString(const char* lpszSection, const char* lpszEntry,
                     const char* lpszValue);
    BOOL WriteInt(const char* lpszSection, const char* lpszEntry, int nValue);
    // Removes the section's key with everything below it.
    BOOL DeleteSection(const char* lpszSection);
    // Removes the profile's key with all its sections, and the registry
    // key above it when no other program's profile is left there.
    void Delete();

    // The profile's key and a section's key, created when missing; an
    // empty owner when that is not possible.
    RegistryKey OpenAppKey() const;
    RegistryKey OpenSectionKey(const char* lpszSection) const;

    // Registry helpers the framework shares.
    // A string value of an open key; a missing value, or one of another
    // type, gives the default.
    static CString QueryString(HKEY hKey, const char* lpszEntry,
                               const char* lpszDefault);
    // Deletes a key with everything below it.
    static LONG DeleteKeyTree(HKEY hParent, const char* lpszName);
    static BOOL KeyExists(HKEY hParent, const char* lpszName);
    // The key's default value, empty when it has none.
    static CString DefaultValue(HKEY hParent, const char* lpszName);

private:
    CString m_strRegistryKey;
    CString m_strProfileName;
};
