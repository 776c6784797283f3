// The version resource, read the way Explorer reads it: through the
// version API on the module's own file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Owns a copy of the module's version block. The pointer from Fixed() leads into that copy, so it
// must not outlive the object. Check Loaded() before any query.
class ModuleVersion {
public:
    ModuleVersion()
    {
        char path[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, path, sizeof path);
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeA(path, &handle);
        m_data.resize(size);
        // A size of 0 means there is no version block; the read is then skipped and Loaded() stays
        // false.
        m_loaded = size != 0 && GetFileVersionInfoA(path, 0, size, m_data.data());
    }

    bool Loaded() const { return m_loaded; }

    const VS_FIXEDFILEINFO* Fixed()
    {
        UINT length = 0;
        void* value = nullptr;
        // The path "\\" names the root block, which holds the fixed part; a block too short for
        // the structure counts as missing.
        if (!VerQueryValueA(m_data.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    bool Translation(DWORD& translation)
    {
        UINT length = 0;
        void* value = nullptr;
        // Four bytes are exactly one pair of language and code page, so a module listing several
        // translations is refused.
        if (!VerQueryValueA(m_data.data(), "\\VarFileInfo\\Translation", &value, &length) || length != 4)
            return false;
        translation = *static_cast<const DWORD*>(value);
        return true;
    }

    bool Text(const char* name, std::string& text)
    {
        // The block's name is the language 0x0409 followed by the code page 0x04b0 in hex, the
        // same pair the first test expects from Translation().
        std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
        UINT length = 0;
        char* value = nullptr;
        if (!VerQueryValueA(m_data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            return false;
        // A string that exists but is empty still returns true, which tells it apart from a
        // missing one.
        text = length > 0 && value ? std::string(value) : std::string();
        return true;
    }

private:
    std::vector<BYTE> m_data;
    bool m_loaded = false;
};

TEST(VersionResource, FixedPartIsVersionOneApplication)
{
    ModuleVersion version;
    ASSERT_TRUE(version.Loaded());
    const VS_FIXEDFILEINFO* fixed = version.Fixed();
    ASSERT_NE(nullptr, fixed);
    EXPECT_EQ(0xFEEF04BDul, fixed->dwSignature);
    // Each DWORD packs two 16-bit parts, high part first: 0x00010000 and 0x00000001 together read
    // 1.0.0.1.
    EXPECT_EQ(0x00010000ul, fixed->dwFileVersionMS);
    EXPECT_EQ(0x00000001ul, fixed->dwFileVersionLS);
    EXPECT_EQ(0x00010000ul, fixed->dwProductVersionMS);
    EXPECT_EQ(0x00000001ul, fixed->dwProductVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
    // Only the flag bits set in the mask are valid, so the others are left out.
    EXPECT_EQ(0ul, fixed->dwFileFlags & fixed->dwFileFlagsMask);

    DWORD translation = 0;
    ASSERT_TRUE(version.Translation(translation));
    EXPECT_EQ(0x0409u, LOWORD(translation));
    EXPECT_EQ(0x04b0u, HIWORD(translation));
}

TEST(VersionResource, StringsAreAsDesigned)
{
    struct Value { const char* name; const char* text; };
    const Value values[] = {
        {"CompanyName", ""},
        {"FileDescription", "korvex MFC Application"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "korvex"},
        {"LegalCopyright", "Copyright (C) 2026"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "korvex.EXE"},
        {"ProductName", "korvex Application"},
        {"ProductVersion", "1, 0, 0, 1"},
    };
    ModuleVersion version;
    ASSERT_TRUE(version.Loaded());
    for (const Value& value : values) {
        SCOPED_TRACE(value.name);
        std::string text;
        // The result is checked as well as the text: a missing CompanyName would leave text empty
        // and pass the comparison alone.
        EXPECT_TRUE(version.Text(value.name, text));
        EXPECT_EQ(value.text, text);
    }
}

}  // namespace
