// The document file's 4-byte fields: signed 32-bit, little-endian, moved
// through the archive's raw Read and Write. A short read is the end-of-file
// error.
#pragma once

#include <cstdint>

#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"

inline void EncodeInt32(uint8_t* p, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline int32_t DecodeInt32(const uint8_t* p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(v);
}

inline void WriteInt32Field(CArchive& ar, int32_t value) {
    uint8_t bytes[4];
    EncodeInt32(bytes, value);
    ar.Write(bytes, 4);
}

inline int32_t ReadInt32Field(CArchive& ar) {
    uint8_t bytes[4];
    if (ar.Read(bytes, 4) != 4) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    return DecodeInt32(bytes);
}
