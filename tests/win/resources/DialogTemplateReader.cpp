/*
 * Walks the raw bytes of a dialog resource with one moving offset and turns them into plain
 * values. Read finds the resource, then has ReadHeader size the item list and ReadItem fill it in
 * order, so the sequence of reads must match the binary layout exactly. The larger readers are
 * built on Word, which checks the bounds before it moves the offset. The first failure leaves its
 * reason in m_error and ends the read, and the result then keeps whatever was decoded so far.
 */
#include "tests/win/resources/DialogTemplateReader.h"

#include <cstring>

bool TemplateName::operator==(const TemplateName& other) const
{
    // Compares just the member that isOrdinal selects; a leftover value in the other one makes no
    // difference.
    return isOrdinal == other.isOrdinal && (isOrdinal ? ordinal == other.ordinal : text == other.text);
}

std::string TemplateName::Describe() const
{
    return isOrdinal ? "#" + std::to_string(ordinal) : "\"" + text + "\"";
}

bool DialogTemplateReader::Read(HMODULE module, WORD id, DialogTemplate& result, std::string& error)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        error = "dialog template " + std::to_string(id) + " is missing";
        return false;
    }
    DialogTemplateReader reader(static_cast<const uint8_t*>(data), SizeofResource(module, found));
    if (!reader.ReadHeader(result)) {
        error = reader.m_error;
        return false;
    }
    for (DialogItem& item : result.items) {
        if (!reader.ReadItem(item)) {
            error = reader.m_error;
            return false;
        }
    }
    return true;
}

bool DialogTemplateReader::ReadHeader(DialogTemplate& result)
{
    uint16_t count = 0;
    if (!Dword(result.style) || !Dword(result.exStyle))
        return false;
    // An extended template starts with version word 1 and then 0xFFFF, which read as one value
    // gives 0xFFFF0001. Without this test its fields would be decoded at the wrong offsets.
    if ((result.style & 0xFFFF0000u) == 0xFFFF0000u)
        return Fail("template is an extended (DIALOGEX) template, expected the classic form");
    if (!Word(count) || !Short(result.x) || !Short(result.y) || !Short(result.cx) || !Short(result.cy))
        return false;
    if (!Name(result.menu) || !Name(result.windowClass) || !String(result.caption))
        return false;
    result.hasFont = (result.style & DS_SETFONT) != 0;
    // Point size and face name are present only when DS_SETFONT is set. Reading them without it
    // would eat into the first control.
    if (result.hasFont && (!Word(result.pointSize) || !String(result.faceName)))
        return false;
    result.items.resize(count);
    return true;
}

bool DialogTemplateReader::ReadItem(DialogItem& item)
{
    if (!AlignToDword() || !Dword(item.style) || !Dword(item.exStyle))
        return false;
    if (!Short(item.x) || !Short(item.y) || !Short(item.cx) || !Short(item.cy) || !Word(item.id))
        return false;
    if (!Name(item.windowClass) || !Name(item.text) || !Word(item.creationDataSize))
        return false;
    // m_offset never exceeds m_size here, so the unsigned subtraction cannot wrap. Adding first
    // and comparing later would lose that guarantee.
    if (item.creationDataSize > m_size - m_offset)
        return Fail("control's creation data runs past the end of the template");
    m_offset += item.creationDataSize;
    return true;
}

bool DialogTemplateReader::Word(uint16_t& value)
{
    if (m_size - m_offset < 2)
        return Fail("template ends inside a field");
    std::memcpy(&value, m_data + m_offset, 2);
    m_offset += 2;
    return true;
}

bool DialogTemplateReader::Dword(uint32_t& value)
{
    uint16_t low = 0, high = 0;
    if (!Word(low) || !Word(high))
        return false;
    // The low word comes first: 0x00C0 followed by 0x80C8 gives 0x80C800C0.
    value = low | (static_cast<uint32_t>(high) << 16);
    return true;
}

bool DialogTemplateReader::Short(int16_t& value)
{
    uint16_t raw = 0;
    if (!Word(raw))
        return false;
    value = static_cast<int16_t>(raw);
    return true;
}

bool DialogTemplateReader::Name(TemplateName& name)
{
    uint16_t first = 0;
    if (!Word(first))
        return false;
    if (first == 0xFFFF) {
        name.isOrdinal = true;
        return Word(name.ordinal);
    }
    name.isOrdinal = false;
    // The word just read was no marker but the first character or the terminator, so step back and
    // let String read it again. A lone 0 thus becomes an empty text.
    m_offset -= 2;
    return String(name.text);
}

bool DialogTemplateReader::String(std::string& text)
{
    text.clear();
    for (uint16_t unit = 0;;) {
        if (!Word(unit))
            return false;
        if (unit == 0)
            return true;
        if (unit > 0x7F)
            return Fail("template text has a character outside ASCII");
        text += static_cast<char>(unit);
    }
}

bool DialogTemplateReader::AlignToDword()
{
    // Controls start at multiples of 4 from the template's start: offset 22 moves to 24, and 24
    // stays. The result may pass the end, hence the check before anyone subtracts.
    m_offset = (m_offset + 3) & ~static_cast<size_t>(3);
    return m_offset <= m_size || Fail("template ends before a control");
}

bool DialogTemplateReader::Fail(const char* what)
{
    m_error = what;
    return false;
}
