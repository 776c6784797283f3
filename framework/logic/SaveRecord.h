// The ownership record of a save's temporary file: what proves, once the
// owner mark is gone from the file's first bytes, that a complete file of
// the temporary name is a save's own leftover and not someone else's file.
//
// A save writes it beside the temporary file just before it puts the real
// first bytes over the mark, and removes it once the file has replaced the
// target. It names the file by its identity (its index on the volume, which
// no other file there shares while it exists: the record lies in the same
// folder) and its length, so a later save removes a file only when it is
// that very file, untouched since.
#pragma once

#include <cstdint>
#include <vector>

struct SaveRecord {
    static constexpr unsigned kLength = 20;
    // Its first bytes: like the temporary file's owner mark, with 0xFE last.
    static const uint8_t kMark[4];

    uint64_t fileIndex = 0;
    uint64_t fileLength = 0;

    std::vector<uint8_t> Encode() const;
    // False unless bytes (n of them) are exactly one record.
    static bool Decode(const uint8_t* bytes, unsigned n, SaveRecord* pRecord);

    bool operator==(const SaveRecord& other) const {
        return fileIndex == other.fileIndex && fileLength == other.fileLength;
    }
};
