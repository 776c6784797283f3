// Little-endian coding of fixed-size unsigned integers, the byte order of
// every binary value the framework and the document file store, whatever
// the processor. The one place where bytes become numbers and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename U>
inline void EncodeLittleEndian(uint8_t* p, U value) {
    static_assert(std::is_unsigned<U>::value, "code the unsigned form");
    for (size_t i = 0; i < sizeof(U); ++i) {
        p[i] = static_cast<uint8_t>(value);
        value = static_cast<U>(value >> 8);
    }
}

template <typename U>
inline U DecodeLittleEndian(const uint8_t* p) {
    static_assert(std::is_unsigned<U>::value, "code the unsigned form");
    U value = 0;
    for (size_t i = sizeof(U); i-- > 0;)
        value = static_cast<U>(static_cast<U>(value << 8) | p[i]);
    return value;
}

// The signed 32-bit field of the document file, two's complement.
inline void EncodeInt32(uint8_t* p, int32_t value) {
    EncodeLittleEndian(p, static_cast<uint32_t>(value));
}

inline int32_t DecodeInt32(const uint8_t* p) {
    return static_cast<int32_t>(DecodeLittleEndian<uint32_t>(p));
}
