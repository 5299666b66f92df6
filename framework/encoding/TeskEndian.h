#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Little-endian loads and stores of fixed-width values, whatever the host's
// byte order. Floating-point values travel as their IEEE 754 bit patterns.
namespace TeskEndian {

template <class T>
inline void Store(uint8_t* destination, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
        std::memcpy(destination, &value, sizeof(T));
    } else {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i) destination[i] = bytes[sizeof(T) - 1 - i];
    }
}

template <class T>
inline T Load(const uint8_t* source) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
        std::memcpy(&value, source, sizeof(T));
    } else {
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = source[sizeof(T) - 1 - i];
        std::memcpy(&value, bytes, sizeof(T));
    }
    return value;
}

}  // namespace TeskEndian
