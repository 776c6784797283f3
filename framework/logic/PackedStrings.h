// Many strings kept end to end in one buffer, each terminated: a million
// names or sort keys without a million allocations.
#pragma once

#include <cstddef>
#include <vector>

template <class Char>
class PackedStrings {
public:
    // Room for the next string, up to `room` characters; End(n) keeps n of
    // them. Begin again before End gives the string other room.
    Char* Begin(size_t room) {
        m_chars.resize(m_open + room);
        return m_chars.data() + m_open;
    }
    void End(size_t kept) {
        m_starts.push_back(m_open);
        m_chars.resize(m_open + kept);
        m_chars.push_back(Char());
        m_open = m_chars.size();
    }
    void Add(const Char* text, size_t length) {
        Char* out = Begin(length);
        for (size_t i = 0; i < length; ++i) out[i] = text[i];
        End(length);
    }

    size_t Count() const { return m_starts.size(); }
    const Char* At(size_t i) const { return m_chars.data() + m_starts[i]; }
    size_t Length(size_t i) const {
        size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_open;
        return end - m_starts[i] - 1;
    }

private:
    std::vector<Char> m_chars;
    std::vector<size_t> m_starts;
    size_t m_open = 0;
};
