// Decodes a classic dialog template (the DIALOG form, not DIALOGEX) from a
// module's resources into plain values, so tests can compare every field.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A name in a template: either an ordinal (0xFFFF marker) or a text.
struct TemplateName {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string text;

    static TemplateName Ordinal(uint16_t value) { return {true, value, {}}; }
    static TemplateName Text(const std::string& value) { return {false, 0, value}; }
    bool operator==(const TemplateName& other) const;
    std::string Describe() const;
};

// Lets googletest print a name readably in a failure.
inline void PrintTo(const TemplateName& name, std::ostream* out) { *out << name.Describe(); }

struct DialogItem {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    TemplateName windowClass;
    TemplateName text;
    uint16_t creationDataSize = 0;
};

struct DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName windowClass;
    std::string caption;
    bool hasFont = false;
    uint16_t pointSize = 0;
    std::string faceName;
    std::vector<DialogItem> items;
};

class DialogTemplateReader {
public:
    // Reads template `id` of `module`; on failure returns false and says why.
    static bool Read(HMODULE module, WORD id, DialogTemplate& result, std::string& error);

private:
    DialogTemplateReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool ReadHeader(DialogTemplate& result);
    bool ReadItem(DialogItem& item);
    bool Word(uint16_t& value);
    bool Dword(uint32_t& value);
    bool Short(int16_t& value);
    bool Name(TemplateName& name);          // 0, 0xFFFF + ordinal, or a string
    bool String(std::string& text);         // NUL-terminated UTF-16, ASCII expected
    bool AlignToDword();
    bool Fail(const char* what);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    std::string m_error;
};
