/*
 * Reads, writes and deletes an application's settings in the registry. OpenAppKey walks down from
 * HKEY_CURRENT_USER and OpenSectionKey goes one step further; a step that fails gives an empty
 * owner, which makes the next one fail too, so callers test just the last. The value functions
 * build on these, while deletion goes through DeleteKeyTree, which opens keys without creating
 * them. The two names set by Select are the only state kept between calls.
 */
#include "framework/win/CRegistryProfile.h"

namespace {

RegistryKey CreateKey(HKEY hParent, const char* lpszName) {
    RegistryKey key;
    // The null test lets calls be chained: a parent that could not be opened gives an empty owner
    // here too.
    if (hParent &&
        RegCreateKeyExA(hParent, lpszName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, key.Receive(),
                        nullptr) != ERROR_SUCCESS)
        key.Detach();  // nothing was opened
    return key;
}

// Unlike CreateKey it makes no missing key, and the caller picks the access, so that a mere look
// can ask for KEY_READ alone.
RegistryKey OpenKey(HKEY hParent, const char* lpszName, REGSAM access) {
    RegistryKey key;
    if (RegOpenKeyExA(hParent, lpszName, 0, access, key.Receive()) !=
        ERROR_SUCCESS)
        key.Detach();
    return key;
}

}  // namespace

void CRegistryProfile::Select(const char* lpszRegistryKey,
                              const char* lpszProfileName) {
    m_strRegistryKey = lpszRegistryKey;
    m_strProfileName = lpszProfileName;
}

BOOL CRegistryProfile::IsSelected() const {
    return !m_strRegistryKey.IsEmpty() && !m_strProfileName.IsEmpty();
}

RegistryKey CRegistryProfile::OpenAppKey() const {
    if (!IsSelected()) return RegistryKey();
    RegistryKey software = CreateKey(HKEY_CURRENT_USER, "Software");
    RegistryKey company = CreateKey(software.Get(), m_strRegistryKey);
    // The two upper keys are closed on return; an open subkey doesn't need its parents open.
    return CreateKey(company.Get(), m_strProfileName);
}

RegistryKey CRegistryProfile::OpenSectionKey(const char* lpszSection) const {
    RegistryKey app = OpenAppKey();
    return CreateKey(app.Get(), lpszSection);
}

CString CRegistryProfile::GetString(const char* lpszSection,
                                    const char* lpszEntry,
                                    const char* lpszDefault) const {
    RegistryKey key = OpenSectionKey(lpszSection);
    return QueryString(key.Get(), lpszEntry, lpszDefault);
}

CString CRegistryProfile::QueryString(HKEY hKey, const char* lpszEntry,
                                      const char* lpszDefault) {
    CString result(lpszDefault);
    if (!hKey) return result;
    DWORD type = 0, size = 0;
    // This first query has no buffer and gets just the type and the size in bytes, the stored
    // terminating zero included: "abc" gives 4.
    if (RegQueryValueExA(hKey, lpszEntry, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return result;
    CString value;
    char* buf = value.GetBufferSetLength(static_cast<int>(size));
    // A value that has grown since the first query no longer fits; the call then fails and the
    // default stands.
    if (RegQueryValueExA(hKey, lpszEntry, nullptr, &type,
                         reinterpret_cast<BYTE*>(buf), &size) ==
        ERROR_SUCCESS) {
        value.ReleaseBuffer();  // up to the terminating zero
        result = value;
    }
    return result;
}

UINT CRegistryProfile::GetInt(const char* lpszSection, const char* lpszEntry,
                              int nDefault) const {
    RegistryKey key = OpenSectionKey(lpszSection);
    if (!key) return static_cast<UINT>(nDefault);
    DWORD type = 0, value = 0, size = sizeof value;
    // A value longer than four bytes fails in the query, and a shorter or equal one of another
    // type is turned away by the type test.
    if (RegQueryValueExA(key.Get(), lpszEntry, nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return static_cast<UINT>(nDefault);
    return value;
}

BOOL CRegistryProfile::WriteString(const char* lpszSection,
                                   const char* lpszEntry,
                                   const char* lpszValue) {
    RegistryKey key = OpenSectionKey(lpszSection);
    if (!key) return FALSE;
    // The length includes the terminating zero, so "abc" is stored as 4 bytes. Deleting a value
    // that doesn't exist is an error and gives FALSE.
    LONG r = lpszValue
                 ? RegSetValueExA(key.Get(), lpszEntry, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(lpszValue),
                                  static_cast<DWORD>(lstrlenA(lpszValue) + 1))
                 : RegDeleteValueA(key.Get(), lpszEntry);
    return r == ERROR_SUCCESS;
}

BOOL CRegistryProfile::WriteInt(const char* lpszSection, const char* lpszEntry,
                                int nValue) {
    RegistryKey key = OpenSectionKey(lpszSection);
    if (!key) return FALSE;
    // A negative number keeps its bits: -1 is stored as 0xFFFFFFFF, and GetInt returns it as that
    // UINT.
    DWORD v = static_cast<DWORD>(nValue);
    return RegSetValueExA(key.Get(), lpszEntry, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&v),
                          sizeof v) == ERROR_SUCCESS;
}

BOOL CRegistryProfile::DeleteSection(const char* lpszSection) {
    RegistryKey app = OpenAppKey();
    // FALSE also when the section had no key to begin with.
    return app && DeleteKeyTree(app.Get(), lpszSection) == ERROR_SUCCESS;
}

void CRegistryProfile::Delete() {
    // Needed before any deletion: an empty subkey name opens the parent itself, so an empty
    // profile name would have DeleteKeyTree clear out the other programs' profiles.
    if (!IsSelected()) return;
    RegistryKey software =
        OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ | KEY_WRITE);
    if (!software) return;
    // Starting at 1 makes a failed count look like a key in use, which is then kept.
    DWORD subkeys = 1, values = 1;
    {
        // The block closes this key before the deletion below; a key that is still open would only
        // be marked for deletion.
        RegistryKey company =
            OpenKey(software.Get(), m_strRegistryKey, KEY_READ | KEY_WRITE);
        if (!company) return;
        DeleteKeyTree(company.Get(), m_strProfileName);
        RegQueryInfoKeyA(company.Get(), nullptr, nullptr, nullptr, &subkeys,
                         nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr);
    }
    // Other programs may keep their profiles under the same key.
    if (subkeys == 0 && values == 0)
        RegDeleteKeyA(software.Get(), m_strRegistryKey);
}

// The registry deletes only keys without subkeys: the children go first.
LONG CRegistryProfile::DeleteKeyTree(HKEY hParent, const char* lpszName) {
    {
        // Closed at the end of the block, before the key itself is deleted.
        RegistryKey key = OpenKey(hParent, lpszName, KEY_READ | KEY_WRITE);
        if (!key) return ERROR_FILE_NOT_FOUND;
        char child[256];
        for (;;) {
            // Set anew each time, because the enumeration overwrites it with the length of the
            // name found.
            DWORD size = sizeof child;
            // Index 0 every time, since the remaining children move up after a deletion: with A
            // and B, A goes first, then B is at 0, then the enumeration finds nothing and the loop
            // ends. A child that can't be deleted must end it too, or it would be found again
            // forever.
            if (RegEnumKeyExA(key.Get(), 0, child, &size, nullptr, nullptr,
                              nullptr, nullptr) != ERROR_SUCCESS ||
                DeleteKeyTree(key.Get(), child) != ERROR_SUCCESS)
                break;
        }
    }
    // If a child is left this fails, and the error stops the loop of the level above as well.
    return RegDeleteKeyA(hParent, lpszName);
}

BOOL CRegistryProfile::KeyExists(HKEY hParent, const char* lpszName) {
    // A key that exists but can't be opened for reading counts as missing.
    return OpenKey(hParent, lpszName, KEY_READ) ? TRUE : FALSE;
}

CString CRegistryProfile::DefaultValue(HKEY hParent, const char* lpszName) {
    char value[256] = "";
    LONG size = sizeof value;
    // A value that doesn't fit in the buffer with its zero fails here and comes back empty.
    if (RegQueryValueA(hParent, lpszName, value, &size) != ERROR_SUCCESS)
        return CString();
    return CString(value);
}
