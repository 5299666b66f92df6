#include "net/frame/ObjectMapper.h"

#include "framework/encoding/TeskEndian.h"

namespace TeskVorn::Networking {
namespace {

[[noreturn]] void ThrowNotAllowed(const MapType& type) {
    throw BaseNetworkException("The type " + type.Name() +
                               " is not allowed to be sent over the Network (yet)");
}

void CheckArrayType(const MapType& type) {
    if (type.kind != TeskValueKind::Byte)
        throw BaseNetworkException("Currently only byte arrays can be sent as arrays");
    if (type.rank > ObjectMapper::MAX_ARRAY_RANK)
        throw BaseNetworkException("Currently the system only supports up to 4 dimensions in an array");
}

template <class T>
void AppendFixed(TeskByte& bytes, T value) {
    uint8_t raw[sizeof(T)];
    TeskEndian::Store(raw, value);
    bytes.Append(std::span<const uint8_t>(raw, sizeof(T)));
}

}  // namespace

std::atomic<ObjectMapper*> ObjectMapper::instance{nullptr};

std::string MapType::Name() const {
    std::string name(TeskValueKindName(kind));
    if (rank > 0) name += "[" + std::string(static_cast<size_t>(rank - 1), ',') + "]";
    return name;
}

ObjectMapper& ObjectMapper::Instance() {
    ObjectMapper* current = instance.load();
    if (current) return *current;
    // The default mapper holds no state; a second one made by a racing
    // thread is simply never used.
    static ObjectMapper* const fallback = new ObjectMapper();
    ObjectMapper* expected = nullptr;
    instance.compare_exchange_strong(expected, fallback);
    return *instance.load();
}

void ObjectMapper::UseAsDefault() {
    instance.store(this);
}

MappedValue ObjectMapper::Map(const MapType& type, TeskByte& stream) {
    if (type.rank > 0) return MapArray(type, stream);
    return MapBasicType(type.kind, stream);
}

MappedValue ObjectMapper::MapBasicType(TeskValueKind kind, TeskByte& stream) {
    switch (kind) {
        case TeskValueKind::String: {
            // A length of 0 or less gives the empty text.
            int32_t length = stream.GetBasicType<int32_t>(false);
            if (length <= 0) {
                stream.MoveStartIndex(4);
                return std::string();
            }
            return stream.ReadUTF8String();
        }
        case TeskValueKind::SByte:
            return static_cast<int8_t>(stream.ReadByte());
        case TeskValueKind::Byte:
            return stream.ReadByte();
        case TeskValueKind::Char:
            return static_cast<char>(stream.ReadByte());
        case TeskValueKind::Bool:
            return stream.ReadByte() != 0;
        case TeskValueKind::Short:
            return stream.ReadShort();
        case TeskValueKind::UShort:
            return stream.ReadUShort();
        case TeskValueKind::Int:
            return stream.ReadInt();
        case TeskValueKind::UInt:
            return stream.ReadUInt();
        case TeskValueKind::Float:
            return stream.ReadFloat();
        case TeskValueKind::Long:
            return stream.ReadLong();
        case TeskValueKind::ULong:
            return stream.ReadULong();
        case TeskValueKind::Double:
            return stream.ReadDouble();
        default:
            ThrowNotAllowed({kind, 0});
    }
}

MappedByteArray ObjectMapper::MapArray(const MapType& type, TeskByte& bytes) {
    CheckArrayType(type);
    MappedByteArray array;
    int64_t count = 1;
    for (int32_t i = 0; i < type.rank; ++i) {
        int32_t length = bytes.ReadInt();
        if (length < 0) throw TeskByteError("Negative array length " + std::to_string(length));
        array.lengths.push_back(length);
        count *= length;
        if (count > bytes.Size())
            throw TeskByteError("An array of " + std::to_string(count) + " elements exceeds the " +
                                std::to_string(bytes.Size()) + " bytes left");
    }
    array.data.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) array.data.push_back(bytes.ReadByte());
    return array;
}

void ObjectMapper::GetBytes(const MappedValue& o, const MapType* type, TeskByte& bytes) {
    if (!type || std::holds_alternative<std::monostate>(o)) {
        if (type && type->kind == TeskValueKind::String) {
            bytes.Write(std::string_view());  // an absent text is the empty text
        } else {
            bytes.Append(static_cast<uint8_t>(0));
        }
        return;
    }
    if (type->rank > 0) {
        CheckArrayType(*type);
        const auto& array = std::get<MappedByteArray>(o);
        int64_t count = 1;
        for (int32_t length : array.lengths) count *= length;
        if (static_cast<int32_t>(array.lengths.size()) != type->rank ||
            count != static_cast<int64_t>(array.data.size()))
            throw BaseNetworkException("The array's lengths do not match its elements");
        for (int32_t length : array.lengths) bytes.Write(length);
        bytes.Append(array.data);
        return;
    }
    if (!TeskValueKinds::IsAllowed(type->kind)) ThrowNotAllowed(*type);
    std::visit(
        [&](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, MappedByteArray>) {
                ThrowNotAllowed(*type);
            } else if constexpr (std::is_same_v<V, std::string>) {
                bytes.Write(std::string_view(value));
            } else if constexpr (std::is_same_v<V, bool>) {
                bytes.Write(value);
            } else {
                AppendFixed(bytes, value);
            }
        },
        o);
}

}  // namespace TeskVorn::Networking
