#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskValueKind.h"
#include "net/base/BaseNetworkException.h"

namespace TeskVorn::Networking {

// A byte array of rank 1 to 4; data holds the elements in row-major order
// (last index fastest).
struct MappedByteArray {
    std::vector<int32_t> lengths;
    ByteArray data;
    friend bool operator==(const MappedByteArray&, const MappedByteArray&) = default;
};

// The kind of one mapped value: a plain kind, or (rank > 0) an array of
// elements of that kind.
struct MapType {
    TeskValueKind kind = TeskValueKind::Byte;
    int32_t rank = 0;

    template <class T>
    static MapType Of() {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, ByteArray>) {
            return {TeskValueKind::Byte, 1};
        } else {
            return {TeskValueKinds::Of<U>(), 0};
        }
    }
    // The kind's name as error messages give it ("int", "byte[,]").
    std::string Name() const;
};

// One value read or written by the mapper; monostate is an absent value.
using MappedValue = std::variant<std::monostate, std::string, bool, char, int8_t, uint8_t, int16_t, uint16_t,
                                 int32_t, uint32_t, float, int64_t, uint64_t, double, MappedByteArray>;

// Reads and writes typed values in the binary encoding, for the transport's
// own fields (such as the sequence id of reliable frames). Failures throw
// BaseNetworkException (refused kinds) or TeskByteError (bytes missing).
class ObjectMapper {
public:
    static constexpr int32_t MAX_ARRAY_RANK = 4;

    virtual ~ObjectMapper() = default;

    // The default mapper, created on first use.
    static ObjectMapper& Instance();
    // Makes this mapper the default; it must outlive every later use.
    void UseAsDefault();

    // One value of the kind at the stream's read position, which advances.
    virtual MappedValue Map(const MapType& type, TeskByte& stream);

    template <class T>
    T Map(TeskByte& stream) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_enum_v<U>) {
            return static_cast<U>(Map<std::underlying_type_t<U>>(stream));
        } else if constexpr (std::is_same_v<U, ByteArray>) {
            return std::get<MappedByteArray>(Map(MapType::Of<U>(), stream)).data;
        } else {
            return std::get<U>(Map(MapType::Of<U>(), stream));
        }
    }

    MappedValue MapBasicType(TeskValueKind kind, TeskByte& stream);
    // A byte array of rank 1 to 4: the dimension lengths as int32, then the
    // elements. Lengths that are negative or exceed the bytes left throw.
    MappedByteArray MapArray(const MapType& type, TeskByte& bytes);

    // Appends each argument with its own kind; nullptr is an absent value.
    template <class... Args>
    TeskByte& MapBytes(TeskByte& bytes, const Args&... args) {
        (AppendArg(bytes, args), ...);
        return bytes;
    }

protected:
    // Appends the encoding of one value; an absent type is one zero byte.
    virtual void GetBytes(const MappedValue& o, const MapType* type, TeskByte& bytes);

private:
    template <class T>
    void AppendArg(TeskByte& bytes, const T& arg) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, std::nullptr_t>) {
            GetBytes(std::monostate{}, nullptr, bytes);
        } else if constexpr (std::is_enum_v<U>) {
            AppendArg(bytes, static_cast<std::underlying_type_t<U>>(arg));
        } else if constexpr (std::is_same_v<U, MappedByteArray>) {
            MapType type{TeskValueKind::Byte, static_cast<int32_t>(arg.lengths.size())};
            GetBytes(arg, &type, bytes);
        } else if constexpr (std::is_same_v<U, ByteArray>) {
            MapType type = MapType::Of<U>();
            GetBytes(MappedByteArray{{static_cast<int32_t>(arg.size())}, arg}, &type, bytes);
        } else if constexpr (std::is_convertible_v<U, std::string_view> && !std::is_same_v<U, char>) {
            MapType type{TeskValueKind::String, 0};
            GetBytes(std::string(std::string_view(arg)), &type, bytes);
        } else {
            MapType type = MapType::Of<U>();
            GetBytes(MappedValue(arg), &type, bytes);
        }
    }

    static std::atomic<ObjectMapper*> instance;
};

}  // namespace TeskVorn::Networking
