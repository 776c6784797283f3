// Little-endian coding of fixed-size unsigned integers, the byte order of
// every binary value the framework and the document file store, whatever
// the processor. The one place where bytes become numbers and back.
//
// On a little-endian processor (the program's x86) the value's memory is
// already in that order and is copied as it is, one load or store; on any
// other the bytes are put into that order one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KORVEX_LITTLE_ENDIAN_HOST 1
#else
#define KORVEX_LITTLE_ENDIAN_HOST 0
#endif

template <typename U>
inline void EncodeLittleEndian(uint8_t* p, U value) {
    static_assert(std::is_unsigned<U>::value, "code the unsigned form");
#if KORVEX_LITTLE_ENDIAN_HOST
    memcpy(p, &value, sizeof value);
#else
    for (size_t i = 0; i < sizeof(U); ++i) {
        p[i] = static_cast<uint8_t>(value);
        value = static_cast<U>(value >> 8);
    }
#endif
}

template <typename U>
inline U DecodeLittleEndian(const uint8_t* p) {
    static_assert(std::is_unsigned<U>::value, "code the unsigned form");
    U value = 0;
#if KORVEX_LITTLE_ENDIAN_HOST
    memcpy(&value, p, sizeof value);
#else
    for (size_t i = sizeof(U); i-- > 0;)
        value = static_cast<U>(static_cast<U>(value << 8) | p[i]);
#endif
    return value;
}

// The signed 32-bit field of the document file, two's complement.
inline void EncodeInt32(uint8_t* p, int32_t value) {
    EncodeLittleEndian(p, static_cast<uint32_t>(value));
}

inline int32_t DecodeInt32(const uint8_t* p) {
    return static_cast<int32_t>(DecodeLittleEndian<uint32_t>(p));
}
