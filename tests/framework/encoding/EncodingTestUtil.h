#pragma once

#include <cctype>
#include <string>

#include "framework/encoding/ByteArray.h"

// Hex text of bytes ("02 00 00 00 C3 A9"), so that failing layouts print readably.
inline std::string Hex(const ByteArray& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text.push_back(' ');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

inline ByteArray Bytes(std::initializer_list<int> values) {
    ByteArray bytes;
    for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

// A case name usable as a GoogleTest parameter name.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string name;
        for (char c : info.param.name) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
        return name;
    }
};
