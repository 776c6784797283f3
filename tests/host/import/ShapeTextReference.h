// A plain, line-by-line reading of shape text, kept deliberately naive
// (split into strings, search, convert) so that the fast parser can be
// checked against it on any input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/CShapeArray.h"

struct ReferencePoint {
    int32_t x, y, z;
    bool operator==(const ReferencePoint& o) const { return x == o.x && y == o.y && z == o.z; }
};

// ReferenceParse leaves visible at true, as text has no way to hide a shape; ToReference copies it
// from the real shape.
struct ReferenceShape {
    std::string name;
    std::vector<ReferencePoint> points;
    bool visible = true;
    bool operator==(const ReferenceShape& o) const {
        return name == o.name && points == o.points && visible == o.visible;
    }
};

namespace shape_text_reference {

// Unlike std::isspace, this does not depend on the locale and accepts negative char values.
inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips white space, takes at most one sign, and stops at the first byte that is no digit, so an
// empty field or "+-5" gives 0. The unsigned sum wraps modulo 2^32 without undefined behaviour:
// "4294967297" gives 1.
inline int32_t ReadNumber(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && IsSpace(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    uint32_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(field[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// The index of the character after the one that starts at i (a lead byte
// takes the next byte with it).
inline size_t NextCharacter(std::string_view line, size_t i, const uint8_t* leadBytes) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. A
    // lead byte at the very end has no partner and counts as one character; a null table means
    // single-byte text.
    bool lead = leadBytes && leadBytes[static_cast<uint8_t>(line[i])] && i + 1 < line.size();
    return i + (lead ? 2 : 1);
}

// Comparing the last byte is not enough, as it may be the second half of a character: with 0x81 as
// a lead byte, "\x81]" does not end with a bracket. Only a walk from the front can tell.
inline bool EndsWithCharacter(std::string_view s, char c, const uint8_t* leadBytes) {
    if (s.empty() || s.back() != c) return false;
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i = NextCharacter(s, i, leadBytes)) last = i;
    return last == s.size() - 1;
}

}  // namespace shape_text_reference

// Returns at least one shape, even for empty text. Points before the first header are not dropped:
// "1,2,3\n[a]\n" gives a single shape "a" that holds the point.
inline std::vector<ReferenceShape> ReferenceParse(std::string_view text, const uint8_t* leadBytes) {
    using namespace shape_text_reference;
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) lf = text.size();
        // Empty lines are dropped here, which is what makes line[0] below valid.
        if (lf > start) lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }

    std::vector<ReferenceShape> shapes;
    ReferenceShape scratch;
    bool headerSeen = false;
    for (std::string_view line : lines) {
        if (line[0] == '[') {
            // A shape is stored when the next header arrives, since its points come after its own
            // header; the last one is stored after the loop.
            if (headerSeen) {
                shapes.push_back(scratch);
                scratch.points.clear();
            }
            headerSeen = true;
            std::string_view name = line.substr(1);
            // The CR must go first, or the bracket in "[wing]\r" would not be at the end. Each is
            // removed at most once, so "[a]]" is named "a]".
            if (EndsWithCharacter(name, '\r', leadBytes)) name.remove_suffix(1);
            if (EndsWithCharacter(name, ']', leadBytes)) name.remove_suffix(1);
            scratch.name = std::string(name);
        } else if (line.size() >= 2) {
            // Lines of a single byte, such as the CR of a blank CR LF line, do not get here and
            // add no point.
            long first = -1, last = -1;
            for (size_t i = 0; i < line.size(); i = NextCharacter(line, i, leadBytes)) {
                if (line[i] != ',') continue;
                if (first < 0) first = static_cast<long>(i);
                last = static_cast<long>(i);
            }
            ReferencePoint p{0, 0, 0};
            if (first >= 0) p.x = ReadNumber(line.substr(0, first));
            // The field runs from the first comma to the last, and ReadNumber stops at any comma
            // between: "1,2,3,4" gives (1, 2, 4). With one comma y stays 0, so "5,6" gives (5, 0,
            // 6).
            if (last > first) p.y = ReadNumber(line.substr(first + 1, last - first));
            // Without a comma last is -1 and the whole line is z: "42" gives (0, 0, 42).
            p.z = ReadNumber(line.substr(last + 1));
            scratch.points.push_back(p);
        }
    }
    shapes.push_back(scratch);
    return shapes;
}

// The same view of a parsed CShapeArray, for comparisons and messages.
inline std::vector<ReferenceShape> ToReference(const CShapeArray& shapes) {
    std::vector<ReferenceShape> result;
    for (int i = 0; i < shapes.GetSize(); ++i) {
        const CShape& shape = shapes.ElementAt(i);
        ReferenceShape r;
        r.name.assign(shape.m_name.GetString(), shape.m_name.GetLength());
        r.visible = shape.m_visible;
        for (int j = 0; j < shape.GetSize(); ++j) {
            const CPoint3D& p = shape.ElementAt(j);
            r.points.push_back({p.x, p.y, p.z});
        }
        result.push_back(r);
    }
    return result;
}

// True when shapes hold exactly what the reference reading gave.
inline bool SameAsReference(const CShapeArray& shapes, const std::vector<ReferenceShape>& reference) {
    if (static_cast<size_t>(shapes.GetSize()) != reference.size()) return false;
    for (size_t i = 0; i < reference.size(); ++i) {
        const CShape& shape = shapes.ElementAt(static_cast<int>(i));
        const ReferenceShape& r = reference[i];
        // The point counts must agree before the loop below uses one index for both lists.
        if (shape.m_visible != r.visible || static_cast<size_t>(shape.GetSize()) != r.points.size()) return false;
        if (std::string_view(shape.m_name.GetString(), shape.m_name.GetLength()) != r.name) return false;
        for (size_t k = 0; k < r.points.size(); ++k) {
            const CPoint3D& p = shape.ElementAt(static_cast<int>(k));
            if (p.x != r.points[k].x || p.y != r.points[k].y || p.z != r.points[k].z) return false;
        }
    }
    return true;
}
