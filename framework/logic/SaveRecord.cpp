#include "framework/logic/SaveRecord.h"

#include <cstring>

#include "framework/core/LittleEndian.h"

const uint8_t SaveRecord::kMark[4] = {'~', 'k', 'v', 0xFE};

std::vector<uint8_t> SaveRecord::Encode() const {
    std::vector<uint8_t> bytes(kLength);
    memcpy(bytes.data(), kMark, sizeof kMark);
    EncodeLittleEndian<uint32_t>(bytes.data() + 4, volume);
    EncodeLittleEndian<uint64_t>(bytes.data() + 8, fileIndex);
    EncodeLittleEndian<uint64_t>(bytes.data() + 16, fileLength);
    return bytes;
}

bool SaveRecord::Decode(const uint8_t* bytes, unsigned n, SaveRecord* pRecord) {
    if (n != kLength || memcmp(bytes, kMark, sizeof kMark) != 0) return false;
    pRecord->volume = DecodeLittleEndian<uint32_t>(bytes + 4);
    pRecord->fileIndex = DecodeLittleEndian<uint64_t>(bytes + 8);
    pRecord->fileLength = DecodeLittleEndian<uint64_t>(bytes + 16);
    return true;
}
