// The ownership record beside a save's temporary file: its name goes with
// the temporary file's, and only a whole record of its own form proves
// anything; a file of any other content or length is no record.
#include <gtest/gtest.h>

#include <vector>

#include "framework/logic/SaveRecord.h"
#include "framework/logic/SaveTempName.h"

namespace {

TEST(SaveRecordName, PairsWithItsTemporaryFileAndOnlyItsTarget) {
    EXPECT_STREQ(SaveRecordName("~drawing.kvx.03a7.tmp"), "~drawing.kvx.03a7.own");
    EXPECT_STREQ(SaveRecordName("C:\\work\\~a.kvx.beef.tmp"), "C:\\work\\~a.kvx.beef.own");
    EXPECT_STREQ(TempNameOfRecord("~drawing.kvx.03a7.own"), "~drawing.kvx.03a7.tmp");
    // A name at the file systems' limit: the record's name fits as the temporary one does.
    CString longest('n', kMaxFileNameLength);
    CString temp = SaveTempName(longest, 9);
    EXPECT_EQ(SaveRecordName(temp).GetLength(), kMaxFileNameLength);
    EXPECT_TRUE(IsSaveRecordName(SaveRecordName(temp), longest));

    struct Row {
        const char* name;
        bool counts;
    } rows[] = {
        {"~drawing.kvx.03a7.own", true},
        {"~DRAWING.KVX.03A7.OWN", true},
        {"~drawing.kvx.03a7.tmp", false},  // the temporary file, not its record
        {"~drawing.kvx.03a.own", false},
        {"~drawing.kvx.03a7.own.bak", false},
        {"~other.kvx.03a7.own", false},
        {"drawing.kvx.03a7.own", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsSaveRecordName(row.name, "drawing.kvx"), row.counts) << row.name;
        EXPECT_FALSE(IsSaveTempName(row.name, "drawing.kvx") && row.counts) << row.name;
    }
}

TEST(SaveRecord, RoundTripsAndRefusesAnythingButAWholeRecord) {
    SaveRecord record;
    record.fileIndex = 0x0123456789ABCDEFull;
    record.fileLength = 200000000ull;
    std::vector<uint8_t> bytes = record.Encode();
    ASSERT_EQ(bytes.size(), SaveRecord::kLength);
    SaveRecord back;
    ASSERT_TRUE(SaveRecord::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), &back));
    EXPECT_TRUE(back == record);
    SaveRecord other = record;
    other.fileLength += 1;  // the same file, written on since: not the recorded one
    EXPECT_FALSE(other == record);

    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"empty", {}},
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"one byte more", [&] { auto b = bytes; b.push_back(0); return b; }()},
        {"the temporary file's owner mark", [&] { auto b = bytes; b[3] = 0xFF; return b; }()},
        {"a document's first bytes", [&] { auto b = bytes; b[0] = 1; b[1] = b[2] = b[3] = 0; return b; }()},
    };
    for (const Row& row : rows) {
        SaveRecord decoded;
        EXPECT_FALSE(SaveRecord::Decode(row.bytes.data(), static_cast<unsigned>(row.bytes.size()), &decoded))
            << row.what;
    }
}

}  // namespace
