// The document file's 4-byte fields: signed 32-bit, little-endian, moved
// through the archive's raw Read and Write. A short read is the end-of-file
// error.
#pragma once

#include <cstdint>

#include "framework/core/CArchive.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/LittleEndian.h"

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
