#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskEndian.h"

// The Write overloads shared by the two composers, TeskByte and TeskByteList.
// Each appends one value in its encoding. Derived provides
//   void AppendEncoded(const uint8_t* data, size_t count)  (a fixed-width value)
//   void AppendEncoded(ByteArray encoded)                   (a length-prefixed value)
template <class Derived>
class TeskByteWriter {
public:
    void Write(uint8_t value) { Self().AppendEncoded(&value, 1); }
    void Write(bool value) { Write(static_cast<uint8_t>(value ? 1 : 0)); }
    void Write(int32_t value) { WriteFixed(value); }
    void Write(uint32_t value) { WriteFixed(value); }
    void Write(int64_t value) { WriteFixed(value); }
    void Write(uint64_t value) { WriteFixed(value); }
    void Write(float value) { WriteFixed(value); }
    void Write(double value) { WriteFixed(value); }
    // string: int32 count of UTF-8 bytes, then the bytes. Malformed UTF-8 is
    // written with U+FFFD in place of each bad sequence.
    void Write(std::string_view value) { Self().AppendEncoded(TeskByteFunc::GetUTF8Bytes(value)); }
    void Write(const std::string& value) { Write(std::string_view(value)); }
    // An absent text (nullptr) is an error.
    void Write(const char* value) {
        if (value == nullptr) throw TeskByteError("Cannot write an absent text");
        Write(std::string_view(value));
    }
    // Other types would silently pick a width; cast to one of the above.
    template <class T>
    void Write(T) = delete;

    // bytes: int32 length, then the bytes.
    void WriteLenByteArray(std::span<const uint8_t> value) {
        Self().AppendEncoded(TeskByteFunc::GetLenByteArray(value));
    }

protected:
    TeskByteWriter() = default;

private:
    template <class T>
    void WriteFixed(T value) {
        uint8_t bytes[sizeof(T)];
        TeskEndian::Store(bytes, value);
        Self().AppendEncoded(bytes, sizeof(T));
    }

    Derived& Self() { return static_cast<Derived&>(*this); }
};
