#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskVector3.h"

// The kinds of value the generic byte operations talk about. The first
// thirteen are the plain kinds; the rest exist so that code holding a kind at
// run time can name one that the generic operations refuse.
enum class TeskValueKind : int32_t {
    Char,
    String,
    Bool,
    SByte,
    Byte,
    Short,
    UShort,
    Int,
    UInt,
    Long,
    ULong,
    Float,
    Double,
    Vector3,
    ByteArray,
    IntList,
};

// The kind's name as it appears in error messages ("int", "ulong", "string").
std::string_view TeskValueKindName(TeskValueKind kind);

// One value read by the run-time form of TeskByte::GetBasicType. Byte and
// sbyte are both returned as the unsigned byte.
using TeskValue = std::variant<bool, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float,
                               double, std::string>;

namespace TeskValueKinds {

template <class T>
inline constexpr bool dependentFalse = false;

// The kind of a C++ type; an enumeration has the kind of its underlying type.
template <class T>
constexpr TeskValueKind Of() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<U>) {
        return Of<std::underlying_type_t<U>>();
    } else if constexpr (std::is_same_v<U, bool>) {
        return TeskValueKind::Bool;
    } else if constexpr (std::is_same_v<U, char>) {
        return TeskValueKind::Char;
    } else if constexpr (std::is_same_v<U, int8_t>) {
        return TeskValueKind::SByte;
    } else if constexpr (std::is_same_v<U, uint8_t>) {
        return TeskValueKind::Byte;
    } else if constexpr (std::is_same_v<U, int16_t>) {
        return TeskValueKind::Short;
    } else if constexpr (std::is_same_v<U, uint16_t>) {
        return TeskValueKind::UShort;
    } else if constexpr (std::is_same_v<U, int32_t>) {
        return TeskValueKind::Int;
    } else if constexpr (std::is_same_v<U, uint32_t>) {
        return TeskValueKind::UInt;
    } else if constexpr (std::is_same_v<U, int64_t>) {
        return TeskValueKind::Long;
    } else if constexpr (std::is_same_v<U, uint64_t>) {
        return TeskValueKind::ULong;
    } else if constexpr (std::is_same_v<U, float>) {
        return TeskValueKind::Float;
    } else if constexpr (std::is_same_v<U, double>) {
        return TeskValueKind::Double;
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
        return TeskValueKind::String;
    } else if constexpr (std::is_same_v<U, TeskVector3>) {
        return TeskValueKind::Vector3;
    } else if constexpr (std::is_same_v<U, ::ByteArray>) {
        return TeskValueKind::ByteArray;
    } else {
        static_assert(dependentFalse<U>, "no byte encoding is known for this type");
    }
}

// The kinds that the generic conversions (TeskByte::BlockCopy, TeskByte::GetSize)
// accept.
inline constexpr std::array<TeskValueKind, 13> allowedTypes = {
    TeskValueKind::Char,  TeskValueKind::String, TeskValueKind::Bool,   TeskValueKind::SByte,
    TeskValueKind::Byte,  TeskValueKind::Short,  TeskValueKind::UShort, TeskValueKind::Int,
    TeskValueKind::UInt,  TeskValueKind::Long,   TeskValueKind::ULong,  TeskValueKind::Float,
    TeskValueKind::Double};

constexpr bool IsAllowed(TeskValueKind kind) {
    for (TeskValueKind allowed : allowedTypes) {
        if (allowed == kind) return true;
    }
    return false;
}

// Throws TeskByteError "The type <name> is not allowed" for a kind outside
// allowedTypes.
void RequireAllowed(TeskValueKind kind);

}  // namespace TeskValueKinds
