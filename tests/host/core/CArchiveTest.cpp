/*
 * Drives CArchive over in-memory files in both directions and checks the exact bytes, values and
 * exception causes that result. Store collects what a writer produces, ReadName loads one string
 * from given bytes, and CauseOf turns a failed load into its cause code, so the case tables need
 * only bytes and an expected outcome. When storing, the last buffered bytes reach the file on
 * Flush or Close, and an archive destroyed without either drops them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/CMemFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A memory file that hands out at most a few bytes per Read, the way a
// pipe or a network file may.
class TricklingFile : public CMemFile {
public:
    TricklingFile(const void* data, size_t size) : CMemFile(data, size) {}
    // A request for 300 bytes yields 3, so a count below the request does not mean the end of the
    // file. The reader has to keep asking until it has enough or gets 0.
    UINT Read(void* lpBuf, UINT nCount) override { return CMemFile::Read(lpBuf, nCount < 3 ? nCount : 3); }
};

template <class Fn>
Bytes Store(Fn write, int bufSize = 4096) {
    CMemFile file;
    CArchive ar(&file, CArchive::store, bufSize);
    write(ar);
    // Without Close the bytes still in the buffer would be missing from the result.
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Loads a single string with a fresh archive and ignores bytes after it. Exceptions pass through
// to the caller, which CauseOf relies on.
CString ReadName(const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CString s;
    ar >> s;
    return s;
}

// Returns none when the load succeeds. Exceptions of other types are not caught and fail the
// calling test.
int CauseOf(const Bytes& bytes) {
    try {
        ReadName(bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST(CArchiveTest, ValuesAreLittleEndian) {
    Bytes b = Store([](CArchive& ar) {
        // The casts pick the overload and with it the width: 1 + 2 + 4 + 4 + 2 + 8 = 21 bytes. The
        // 32-bit -2 is 0xFFFFFFFE and is stored as FE FF FF FF.
        ar << uint8_t(0xAB) << uint16_t(0x1234) << uint32_t(0xDEADBEEF) << int32_t(-2) << int16_t(-3)
           << int64_t(0x0102030405060708LL);
    });
    EXPECT_EQ(b, (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF,
                        8, 7, 6, 5, 4, 3, 2, 1}));
    CMemFile file(b.data(), b.size());
    CArchive ar(&file, CArchive::load);
    uint8_t by;
    uint16_t w;
    uint32_t dw;
    int32_t l;
    int16_t n;
    int64_t ll;
    ar >> by >> w >> dw >> l >> n >> ll;
    EXPECT_EQ(by, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(dw, 0xDEADBEEFu);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(n, -3);
    EXPECT_EQ(ll, 0x0102030405060708LL);
}

// Lengths up to 254 take one byte, 255 to 65533 take FF and a 16-bit count, and longer ones take
// FF FF FF and a 32-bit count. 65534 cannot use the 16-bit form: 0xFFFE would be stored as FF FE
// FF, which is the marker that opens a wide name. 65535 would give FF FF FF, which announces the
// 32-bit form.
TEST(CArchiveTest, CountedStringsUseTheShortestPrefix) {
    struct Case {
        int length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {100000, {0xFF, 0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString name;
        // Since 7 is odd, the low byte takes all 256 values before it repeats, so lost or shifted
        // bytes show up in the comparison.
        for (int i = 0; i < c.length; ++i) name += static_cast<char>(i * 7);  // NUL bytes included
        Bytes b = Store([&](CArchive& ar) { ar << name; });
        // This has to stop the case on a mismatch, because the next line takes a range of prefix
        // length from b and would run past the end of a shorter result.
        ASSERT_EQ(b.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(b.begin(), b.begin() + c.prefix.size()), c.prefix);
        EXPECT_EQ(ReadName(b), name) << "reads back byte for byte";
    }
}

// Only the writer is bound to the shortest prefix. The reader takes the length from whichever form
// is present, so 05, FF 05 00 and FF FF FF 05 00 00 00 all mean five characters.
TEST(CArchiveTest, LongPrefixFormsAreAcceptedForShortNames) {
    const Bytes forms[] = {
        {0x05, 'h', 'e', 'l', 'l', 'o'},
        {0xFF, 0x05, 0x00, 'h', 'e', 'l', 'l', 'o'},
        {0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o'},
    };
    for (const Bytes& b : forms) EXPECT_EQ(ReadName(b), "hello");
    EXPECT_EQ(ReadName({0xFF, 0x00, 0x00}), "");
    EXPECT_EQ(ReadName({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}), "");
}

// A wide name of nUnits 'W' characters behind a 16-bit count, with a zero
// character at zeroAt (none when it is -1).
Bytes WideName(int nUnits, int zeroAt = -1) {
    // FF FE FF marks a wide name and the fourth byte, FF, says that a 16-bit count follows, low
    // byte first: 257 gives 01 01. Keep nUnits below 0xFFFE, because the two highest values would
    // read as a second marker or as the start of a 32-bit count.
    Bytes b = {0xFF, 0xFE, 0xFF, 0xFF, static_cast<uint8_t>(nUnits), static_cast<uint8_t>(nUnits >> 8)};
    for (int i = 0; i < nUnits; ++i) {
        b.push_back(i == zeroAt ? 0 : 'W');
        b.push_back(0);
    }
    return b;
}

// The count is in 16-bit units, not bytes, so 02 announces the four bytes 41 00 42 00. Units up to
// 0xFF become one byte of the same value, and 0x20AC becomes a question mark.
TEST(CArchiveTest, WideNamesAreConvertedAndCutAtTheFirstZero) {
    struct Case {
        const char* what;
        Bytes bytes;
        CString expected;
    };
    const Case cases[] = {
        {"two characters", {0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x42, 0x00}, "AB"},
        {"empty", {0xFF, 0xFE, 0xFF, 0x00}, ""},
        {"cut at zero", {0xFF, 0xFE, 0xFF, 0x03, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "A"},
        {"16-bit count", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 0x43, 0x00}, "C"},
        {"Latin-1 and beyond", {0xFF, 0xFE, 0xFF, 0x02, 0xE9, 0x00, 0xAC, 0x20}, "\xE9?"},
        {"256 characters", WideName(256), CString('W', 256)},
        {"257 characters", WideName(257), CString('W', 257)},
        {"60000 characters", WideName(60000), CString('W', 60000)},
        {"60000 characters cut at 40000", WideName(60000, 40000), CString('W', 40000)},
        {"257 characters cut at 256", WideName(257, 256), CString('W', 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadName(c.bytes), c.expected);
    }
}

// The two huge lengths must end in endOfFile like any other short input. The last one announces
// 0x7FFFFFFF units, almost 4 GB, with one unit present. CauseOf catches only CArchiveException, so
// a memory exception raised for the announced size would fail the test.
TEST(CArchiveTest, DamagedNamesFailWithTheirCause) {
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    const Case cases[] = {
        {"nothing", {}, CArchiveException::endOfFile},
        {"half a 16-bit length", {0xFF, 0x05}, CArchiveException::endOfFile},
        {"half a 32-bit length", {0xFF, 0xFF, 0xFF, 0x05, 0x00}, CArchiveException::endOfFile},
        {"fewer characters than announced", {0x03, 'a', 'b'}, CArchiveException::endOfFile},
        {"marker after marker", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00},
         CArchiveException::genericException},
        {"marker then nothing", {0xFF, 0xFE, 0xFF}, CArchiveException::endOfFile},
        {"odd wide byte count", {0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x42}, CArchiveException::endOfFile},
        {"4 GB name", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}, CArchiveException::endOfFile},
        {"2 G wide characters", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0},
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CauseOf(c.bytes), c.cause);
    }
}

// Four characters are announced and two follow, so the load fails partway. The old text shows that
// the target is not touched before the whole string has arrived.
TEST(CArchiveTest, AFailedExtractionLeavesTheTargetAsItWas) {
    Bytes b = {0x04, 'a', 'b'};
    CMemFile file(b.data(), b.size());
    CArchive ar(&file, CArchive::load);
    CString s("kept");
    EXPECT_THROW(ar >> s, CArchiveException);
    EXPECT_EQ(s, "kept");
}

TEST(CArchiveTest, ExtractionsRaiseEndOfFileOnAShortRead) {
    const Bytes three = {1, 2, 3};
    // The argument only selects the type to extract. Each call opens its own file and archive, so
    // each extraction starts with all three bytes.
    auto extract = [&](auto value) {
        CMemFile file(three.data(), three.size());
        CArchive ar(&file, CArchive::load);
        try {
            ar >> value;
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        // Both returns must have the same type for the lambda's return type to be deduced, hence
        // the conversion of the enumerator to int.
        return int(CArchiveException::none);
    };
    EXPECT_EQ(extract(uint8_t()), CArchiveException::none);
    EXPECT_EQ(extract(uint16_t()), CArchiveException::none);
    EXPECT_EQ(extract(uint32_t()), CArchiveException::endOfFile);
    EXPECT_EQ(extract(int32_t()), CArchiveException::endOfFile);
    EXPECT_EQ(extract(int64_t()), CArchiveException::endOfFile);
}

TEST(CArchiveTest, RawReadDeliversWhatIsThereWithoutRaising) {
    Bytes data(10000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31);
    // The sizes make most requests larger than the buffer in one run and smaller in another, so
    // both ways of serving a read are used.
    for (int bufSize : {16, 100, 4096}) {
        SCOPED_TRACE(bufSize);
        TricklingFile file(data.data(), data.size());
        CArchive ar(&file, CArchive::load, bufSize);
        Bytes got(data.size() + 50);
        UINT total = 0;
        // The first four requests take 1 + 7 + 300 + 5000 = 5308 bytes. The fifth asks for 9000,
        // gets the remaining 4692 and ends the loop with a total of 10000.
        for (UINT chunk : {1u, 7u, 300u, 5000u, 9000u}) {
            UINT n = ar.Read(got.data() + total, chunk);
            total += n;
            if (n < chunk) {
                EXPECT_EQ(total, data.size()) << "short only at the end";
                break;
            }
        }
        EXPECT_EQ(Bytes(got.begin(), got.begin() + total), data);
        // At the end Read reports 0, where the extraction operators raise endOfFile.
        EXPECT_EQ(ar.Read(got.data(), 10), 0u);
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
}

TEST(CArchiveTest, BytesLeftCountsTheBufferAndTheRestOfTheFile) {
    Bytes data(1000, 7);
    CMemFile file(data.data(), data.size());
    CArchive ar(&file, CArchive::load, 64);
    EXPECT_EQ(ar.GetBytesLeft(), 1000u);
    uint8_t by;
    ar >> by;
    // The file position alone would give a smaller number, since the archive reads ahead. With 64
    // bytes fetched and one used, 63 in the buffer and 936 in the file make 999.
    EXPECT_EQ(ar.GetBytesLeft(), 999u);
    uint8_t block[100];
    ar.Read(block, 100);
    EXPECT_EQ(ar.GetBytesLeft(), 899u);
    // One byte and a block of 100 were consumed, so the file must move back to 101 for others to
    // continue from there.
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 101u) << "Flush gives back the bytes read ahead";
}

TEST(CArchiveTest, StoringBuffersUntilFlushAndCloseAndMixesSmallAndLargeWrites) {
    CMemFile file;
    Bytes expected;
    {
        CArchive ar(&file, CArchive::store, 32);
        for (int round = 0; round < 20; ++round) {
            // Chunks grow from 0 to 247 bytes. Those of 13 and 26 fit the 32-byte buffer, later
            // ones exceed it, and the single byte written after each chunk shows whether the order
            // is kept.
            Bytes chunk(static_cast<size_t>(round * 13), static_cast<uint8_t>(round));
            ar.Write(chunk.data(), static_cast<UINT>(chunk.size()));
            ar << static_cast<uint8_t>(0xEE);
            expected.insert(expected.end(), chunk.begin(), chunk.end());
            expected.push_back(0xEE);
        }
        EXPECT_LT(file.GetLength(), expected.size()) << "the tail is still buffered";
        ar.Flush();
        EXPECT_EQ(file.GetLength(), expected.size());
        ar << static_cast<uint8_t>(1);
        ar.Close();
        expected.push_back(1);
    }
    EXPECT_EQ(Bytes(file.GetData(), file.GetData() + file.GetLength()), expected);

    CMemFile discarded;
    {
        // Goes out of scope without Close, so its four buffered bytes must not reach the file.
        CArchive ar(&discarded, CArchive::store);
        ar << static_cast<uint32_t>(5);
    }
    EXPECT_EQ(discarded.GetLength(), 0u) << "an archive that was not closed writes nothing more";
}

TEST(CArchiveTest, UsingAnArchiveInTheWrongDirectionIsAnError) {
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    uint8_t by;
    try {
        storing >> by;
        FAIL();
    } catch (const CArchiveException& e) {
        // The cause names what the archive can do, not what was tried: reading from a storing
        // archive gives writeOnly, and writing to a loading one gives readOnly.
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    Bytes b = {1};
    CMemFile input(b.data(), b.size());
    CArchive loading(&input, CArchive::load);
    EXPECT_TRUE(loading.IsLoading());
    EXPECT_FALSE(loading.IsStoring());
    EXPECT_EQ(loading.GetFile(), &input);
    try {
        loading << by;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(CArchiveTest, ExceptionsNameTheArchivesFile) {
    Bytes b;
    // The file is empty, so the extraction below fails on its first byte and the exception can be
    // checked for the path.
    CMemFile file(b.data(), 0);
    file.SetFilePath("C:\\docs\\broken.kvx");
    CArchive ar(&file, CArchive::load);
    try {
        uint32_t dw;
        ar >> dw;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, "C:\\docs\\broken.kvx");
    }
}

}  // namespace
