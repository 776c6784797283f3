// The document file, byte for byte: the writer, the reader, and damaged files.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/CMemFile.h"
#include "model/CShapeArray.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Save(CShapeArray& shapes) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    shapes.Serialize(ar);
    // Close has to come before the bytes are read from the file, as a storing archive may still
    // hold the last of them in its buffer.
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Archive exceptions pass through to the caller. The shapes are handed in rather than returned, so
// a test can look at what a failed load left in them.
void Open(const Bytes& bytes, CShapeArray& shapes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    shapes.Serialize(ar);
    ar.Close();
}

// The cause of the archive exception that opening raises; none when it opens.
int OpenCause(const Bytes& bytes, CShapeArray& shapes) {
    // Only archive exceptions become a cause; another type, such as bad_alloc from an oversized
    // request, passes through and fails the test.
    try {
        Open(bytes, shapes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

Bytes Int32(int32_t v) {
    // Lowest byte first, as in the file. Going through unsigned keeps the bit pattern of negative
    // values: -5 becomes FB FF FF FF.
    uint32_t u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Name(const std::string& s) {
    // Writes the one-byte length only, so it suits names of up to 254 characters; 0xFF in this
    // place announces a longer prefix.
    Bytes b = {uint8_t(s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

CShape MakeShape(const CString& name, bool visible, std::vector<CPoint3D> points) {
    CShape s;
    s.m_name = name;
    s.m_visible = visible;
    for (CPoint3D& p : points) s.Add(p);
    return s;
}

void ExpectSameShapes(const CShapeArray& a, const CShapeArray& b) {
    // The sizes are asserted before indexing, so a short array is never read past its end. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) {
        SCOPED_TRACE("shape " + std::to_string(i));
        EXPECT_EQ(a[i].m_name, b[i].m_name);
        EXPECT_EQ(a[i].m_visible, b[i].m_visible);
        ASSERT_EQ(a[i].GetSize(), b[i].GetSize());
        for (int k = 0; k < a[i].GetSize(); ++k) ASSERT_EQ(a[i][k], b[i][k]) << "point " << k;
    }
}

// Shows the whole layout: a shape count, then for each shape its name behind a length, a 32-bit
// visible flag, a point count and three 32-bit coordinates per point. That makes 4 + 5 + 4 + 4 + 2
// * 12 = 41 bytes.
const Bytes kWorkedExample = {
    0x01, 0x00, 0x00, 0x00,                                                  // one shape
    0x04, 0x6C, 0x69, 0x6E, 0x65,                                            // "line"
    0x01, 0x00, 0x00, 0x00,                                                  // visible
    0x02, 0x00, 0x00, 0x00,                                                  // two points
    0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // (10, 20, 0)
    0xFB, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,  // (-5, 300, 7)
};

CShapeArray WorkedExampleShapes() {
    CShapeArray shapes;
    CShape line = MakeShape("line", true, {{10, 20, 0}, {-5, 300, 7}});
    shapes.Add(line);
    return shapes;
}

TEST(DocumentFileTest, TheWorkedExampleByteForByte) {
    CShapeArray shapes = WorkedExampleShapes();
    // Writer and reader are each held against fixed bytes, because a round trip alone would miss
    // an error that both make alike.
    EXPECT_EQ(Save(shapes), kWorkedExample);
    ASSERT_EQ(kWorkedExample.size(), 41u);
    CShapeArray opened;
    Open(kWorkedExample, opened);
    ExpectSameShapes(opened, shapes);
}

// Files the reader accepts, what it makes of them, and how they are saved back.
TEST(DocumentFileTest, AcceptedFilesAndHowTheyAreSavedBack) {
    struct Case {
        const char* what;
        Bytes file;
        std::vector<CShape> expected;
        Bytes savedBack;   // empty: the same bytes as the file
    };
    // Only a visible value of exactly 1 reads as true. Negative counts mean none and take up no
    // further bytes. Longer length prefixes and wide names are accepted on reading, but saving
    // picks the shortest prefix and single-byte characters, so those files come back different.
    const Case cases[] = {
        {"empty document", {0, 0, 0, 0}, {}, {}},
        {"hidden shape without name or points",
         Cat({Int32(1), {0x00}, Int32(0), Int32(0)}),
         {MakeShape("", false, {})},
         {}},
        {"visible 2 reads as hidden and saves as 0",
         Cat({Int32(1), Name("v"), Int32(2), Int32(0)}),
         {MakeShape("v", false, {})},
         Cat({Int32(1), Name("v"), Int32(0), Int32(0)})},
        {"visible -1 reads as hidden",
         Cat({Int32(1), Name("v"), Int32(-1), Int32(0)}),
         {MakeShape("v", false, {})},
         Cat({Int32(1), Name("v"), Int32(0), Int32(0)})},
        {"point count -1: no points, the next name follows at once",
         Cat({Int32(2), Name("a"), Int32(1), Int32(-1), Name("b"), Int32(1), Int32(1), Int32(4), Int32(5),
              Int32(6)}),
         {MakeShape("a", true, {}), MakeShape("b", true, {{4, 5, 6}})},
         Cat({Int32(2), Name("a"), Int32(1), Int32(0), Name("b"), Int32(1), Int32(1), Int32(4), Int32(5),
              Int32(6)})},
        {"shape count -5: empty whatever follows",
         Cat({Int32(-5), Name("junk"), Int32(1)}),
         {},
         {0, 0, 0, 0}},
        {"shape count INT_MIN", Cat({Int32(INT32_MIN)}), {}, {0, 0, 0, 0}},
        {"wide name",
         Cat({Int32(1), {0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x42, 0x00}, Int32(1), Int32(0)}),
         {MakeShape("AB", true, {})},
         Cat({Int32(1), {0x02, 0x41, 0x42}, Int32(1), Int32(0)})},
        {"16-bit prefix for a short name",
         Cat({Int32(1), {0xFF, 0x04, 0x00, 'l', 'i', 'n', 'e'}, Int32(1), Int32(0)}),
         {MakeShape("line", true, {})},
         Cat({Int32(1), Name("line"), Int32(1), Int32(0)})},
        {"32-bit prefix for a short name",
         Cat({Int32(1), {0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 'l', 'i', 'n', 'e'}, Int32(1), Int32(0)}),
         {MakeShape("line", true, {})},
         Cat({Int32(1), Name("line"), Int32(1), Int32(0)})},
        {"bytes after the last shape are ignored",
         Cat({kWorkedExample, {0xDE, 0xAD, 0xBE, 0xEF, 0xFF}}),
         {MakeShape("line", true, {{10, 20, 0}, {-5, 300, 7}})},
         kWorkedExample},
        {"a name with NUL bytes",
         Cat({Int32(1), {0x03, 0x00, 'x', 0x00}, Int32(1), Int32(0)}),
         {MakeShape(CString("\0x\0", 3), true, {})},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CShapeArray opened;
        ASSERT_EQ(OpenCause(c.file, opened), CArchiveException::none);
        CShapeArray expected;
        for (const CShape& s : c.expected) expected.Add(const_cast<CShape&>(s));
        ExpectSameShapes(opened, expected);
        // An empty savedBack can stand for "unchanged" because even an empty document saves as
        // four bytes.
        EXPECT_EQ(Save(opened), c.savedBack.empty() ? c.file : c.savedBack);
    }
}

TEST(DocumentFileTest, NamePrefixesInsideADocument) {
    struct Case {
        int length;
        Bytes prefix;
    };
    // Each length lies at an edge between prefix forms. 254 is the last to fit in one byte. 65533
    // is the last for 16 bits, since FF FF in that field leads on to a 32-bit length and FE FF
    // marks a wide name.
    const Case cases[] = {
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CShapeArray shapes;
        CShape s = MakeShape(CString('n', c.length), true, {{1, 2, 3}});
        shapes.Add(s);
        Bytes file = Save(shapes);
        // The shape count takes 4 bytes, the visible flag and point count 8, and the single point
        // 12. For the 254-character name that is 4 + 1 + 254 + 8 + 12 = 279.
        ASSERT_EQ(file.size(), 4 + c.prefix.size() + c.length + 8 + 12);
        EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 4 + c.prefix.size()), c.prefix);
        CShapeArray opened;
        Open(file, opened);
        ExpectSameShapes(opened, shapes);
    }
}

TEST(DocumentFileTest, DamagedFilesFailAndLeaveNoShapes) {
    struct Case {
        const char* what;
        Bytes file;
        int cause;
    };
    // Most cases claim more than the bytes deliver. The 17-byte file promises 2^31-1 points, which
    // at 12 bytes each would be over 25 billion bytes, so a count must not be turned into memory
    // before the data is there.
    const Case cases[] = {
        {"zero bytes", {}, CArchiveException::endOfFile},
        {"half a shape count", {1, 0}, CArchiveException::endOfFile},
        {"more shapes than the file holds", Cat({Int32(2), Name("a"), Int32(1), Int32(0)}),
         CArchiveException::endOfFile},
        {"INT_MAX shapes", Cat({Int32(INT32_MAX), Name("a"), Int32(1), Int32(0)}), CArchiveException::endOfFile},
        {"2^31-1 points in a 17-byte file", Cat({Int32(1), {0x00}, Int32(1), Int32(INT32_MAX), Int32(0)}),
         CArchiveException::endOfFile},
        {"one point more than the file holds",
         Cat({Int32(1), {0x00}, Int32(1), Int32(2), Int32(1), Int32(2), Int32(3)}), CArchiveException::endOfFile},
        {"a 4 GB name", Cat({Int32(1), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Int32(1)}),
         CArchiveException::endOfFile},
        {"a 64 K name in a few bytes", Cat({Int32(1), {0xFF, 0xFD, 0xFF}, Int32(1)}), CArchiveException::endOfFile},
        {"wide marker after wide marker",
         Cat({Int32(1), {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00}, Int32(1), Int32(0)}),
         CArchiveException::genericException},
        {"a wide name of 2^31 characters",
         Cat({Int32(1), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}, Int32(1), Int32(0)}),
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with one shape, so that a size of 0 afterwards proves the failed load removed it.
        CShapeArray shapes = WorkedExampleShapes();
        // Created after the shapes, so building them does not count towards the largest
        // allocation.
        AllocationProbe probe;
        EXPECT_EQ(OpenCause(c.file, shapes), c.cause);
        EXPECT_EQ(shapes.GetSize(), 0);
        EXPECT_LT(probe.Largest(), 64u * 1024) << "memory out of proportion to the file";
    }
}

TEST(DocumentFileTest, AFileCutAnywhereFailsWithEndOfFile) {
    CShapeArray shapes;
    // The three shapes put cuts in different places: inside plain fields and extreme coordinates,
    // inside the three-byte prefix of a 300-character name, and in a last shape that has no
    // points.
    CShape a = MakeShape("first", true, {{1, 2, 3}, {INT32_MIN, INT32_MAX, -1}});
    CShape b = MakeShape(CString('w', 300), false, {{7, 8, 9}});
    CShape c = MakeShape("", true, {});
    shapes.Add(a);
    shapes.Add(b);
    shapes.Add(c);
    const Bytes whole = Save(shapes);
    // Stops one short of the full size, so each part lacks at least one byte. The last shape's
    // point count ends the file, which is why even the longest part must fail.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        CShapeArray target = WorkedExampleShapes();
        Bytes part(whole.begin(), whole.begin() + cut);
        ASSERT_EQ(OpenCause(part, target), CArchiveException::endOfFile);
        ASSERT_EQ(target.GetSize(), 0) << "nothing half-read remains";
    }
    // The uncut file opens, so the failures above come from the cut alone.
    CShapeArray target;
    Open(whole, target);
    ExpectSameShapes(target, shapes);
}

TEST(DocumentFileTest, OpeningReplacesTheShapesThatWereThere) {
    CShapeArray shapes;
    CShape old = MakeShape("old", true, {{1, 1, 1}});
    // Five old shapes against one in the file: loading that appended, or overwrote only the first,
    // would leave the wrong count.
    for (int i = 0; i < 5; ++i) shapes.Add(old);
    Open(kWorkedExample, shapes);
    ExpectSameShapes(shapes, WorkedExampleShapes());
    Open({0, 0, 0, 0}, shapes);
    EXPECT_EQ(shapes.GetSize(), 0);
}

TEST(DocumentFileTest, PointsAreReservedExactly) {
    const int32_t nPoints = 100000;
    Bytes file = Cat({Int32(1), Name("big"), Int32(1), Int32(nPoints)});
    for (int32_t i = 0; i < nPoints; ++i)
        for (int32_t v : {i, -i, i ^ 0x55}) {
            Bytes field = Int32(v);
            file.insert(file.end(), field.begin(), field.end());
        }
    CShapeArray shapes;
    // Has to start after the file is built, because the growing byte vector makes large
    // allocations of its own.
    AllocationProbe probe;
    Open(file, shapes);
    // Equality also rules out growth in steps, which would end in a block of another size, and a
    // bigger temporary buffer along the way.
    EXPECT_EQ(probe.Largest(), nPoints * sizeof(CPoint3D)) << "one block of exactly the points read";
    ASSERT_EQ(shapes[0].GetSize(), nPoints);
    EXPECT_EQ(shapes[0][nPoints - 1], CPoint3D(nPoints - 1, -(nPoints - 1), (nPoints - 1) ^ 0x55));
}

CString RandomName(std::mt19937& random) {
    // Lengths on both sides of the prefix changes at 255 and 65534. One name in four takes its
    // length from here, the others have 0 to 39 characters.
    static const int lengths[] = {0, 1, 5, 254, 255, 256, 65533, 65534, 70000};
    int length = random() % 4 == 0 ? lengths[random() % 9] : int(random() % 40);
    CString name;
    char* p = name.GetBufferSetLength(length);
    // About one character in four is forced to zero, so a name cut at its first zero byte would
    // not survive the round trip. The length was set with the buffer and must not be worked out
    // again from a terminator.
    for (int i = 0; i < length; ++i) p[i] = static_cast<char>(random() % 4 == 0 ? 0 : random());
    return name;
}

int32_t RandomCoordinate(std::mt19937& random) {
    // A third of the coordinates come from the ends of the range and around zero, which plain
    // random values would hardly ever hit.
    static const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    return random() % 3 == 0 ? extremes[random() % 7] : static_cast<int32_t>(random());
}

TEST(DocumentFileTest, RandomDocumentsSurviveSaveAndOpenUnchanged) {
    // The fixed seed makes a failing round repeatable; the trace gives its number.
    std::mt19937 random(20261222);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CShapeArray shapes;
        int nShapes = static_cast<int>(random() % 12);
        for (int i = 0; i < nShapes; ++i) {
            CShape s;
            s.m_name = RandomName(random);
            s.m_visible = random() % 2 == 0;
            int nPoints = random() % 5 == 0 ? 0 : int(random() % 3000);
            for (int k = 0; k < nPoints; ++k) {
                // The order in which the three arguments are drawn is up to the compiler, so
                // documents may differ between compilers. The checks don't depend on it.
                CPoint3D p(RandomCoordinate(random), RandomCoordinate(random), RandomCoordinate(random));
                s.Add(p);
            }
            shapes.Add(s);
        }
        Bytes file = Save(shapes);
        CShapeArray opened;
        Open(file, opened);
        ExpectSameShapes(opened, shapes);
        // Saving what was opened must give the same bytes again, which also catches differences
        // that the comparison of shapes does not look at.
        EXPECT_EQ(Save(opened), file);
    }
}

TEST(DocumentFileTest, SmallArchiveBuffersGiveTheSameBytes) {
    CShapeArray shapes = WorkedExampleShapes();
    CShape wide = MakeShape(CString('q', 1000), false, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    shapes.Add(wide);
    const Bytes expected = Save(shapes);
    // The document has 1088 bytes and one name of 1000, far more than these sizes, so it cannot
    // pass through in one piece. With 17, four-byte fields do not line up with the buffer's end.
    for (int bufSize : {16, 17, 100}) {
        SCOPED_TRACE(bufSize);
        CMemFile out;
        CArchive store(&out, CArchive::store, bufSize);
        shapes.Serialize(store);
        store.Close();
        EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetLength()), expected);
        CMemFile in(expected.data(), expected.size());
        CArchive load(&in, CArchive::load, bufSize);
        CShapeArray opened;
        opened.Serialize(load);
        ExpectSameShapes(opened, shapes);
    }
}

TEST(DocumentFileTest, APointReadsAndWritesItsThreeFields) {
    CMemFile out;
    CArchive store(&out, CArchive::store);
    CPoint3D p(-5, 300, 7);
    p.Serialize(store);
    store.Close();
    Bytes expected = Cat({Int32(-5), Int32(300), Int32(7)});
    ASSERT_EQ(Bytes(out.GetData(), out.GetData() + out.GetLength()), expected);
    // Runs up to and including the full 12 bytes. Each shorter cut must throw, even at 4 or 8,
    // where the fields so far are complete and the next one is missing entirely.
    for (size_t cut = 0; cut <= expected.size(); ++cut) {
        CMemFile in(expected.data(), cut);
        CArchive load(&in, CArchive::load);
        CPoint3D q;
        if (cut == expected.size()) {
            q.Serialize(load);
            EXPECT_EQ(q, p);
        } else {
            EXPECT_THROW(q.Serialize(load), CArchiveException) << "cut at " << cut;
        }
    }
}

}  // namespace
