#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform {

// A 64-bit digest (FNV-1a) of everything that decides a frame's pixels.
// Two frames with the same signature look the same, so the second need not
// be drawn.
class FrameSignature {
public:
    void AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _hash ^= bytes[i];
            _hash *= kPrime;
        }
    }
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values");
        AddBytes(&value, sizeof value);
    }
    void Add(const std::string& text) {
        Add(text.size());
        AddBytes(text.data(), text.size());
    }
    uint64_t Get() const { return _hash; }

private:
    static constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t _hash = 14695981039346656037ull;
};

}  // namespace platform
