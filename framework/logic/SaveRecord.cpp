#include "framework/logic/SaveRecord.h"

#include <cstring>

#include "framework/core/LittleEndian.h"

const uint8_t SaveRecord::kMark[4] = {'~', 'k', 'v', 0xFE};

std::vector<uint8_t> SaveRecord::Encode() const {
    std::vector<uint8_t> bytes(kLength);
    memcpy(bytes.data(), kMark, sizeof kMark);
    EncodeLittleEndian<uint64_t>(bytes.data() + 4, fileIndex);
    EncodeLittleEndian<uint64_t>(bytes.data() + 12, fileLength);
    return bytes;
}

bool SaveRecord::Decode(const uint8_t* bytes, unsigned n, SaveRecord* pRecord) {
    if (n != kLength || memcmp(bytes, kMark, sizeof kMark) != 0) return false;
    pRecord->fileIndex = DecodeLittleEndian<uint64_t>(bytes + 4);
    pRecord->fileLength = DecodeLittleEndian<uint64_t>(bytes + 12);
    return true;
}
