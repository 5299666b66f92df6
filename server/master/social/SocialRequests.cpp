#include "server/master/social/SocialRequests.h"

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"

namespace SocialRequests {
namespace {

template <class T, class Read>
std::optional<T> ReadWith(std::span<const uint8_t> payload, Read read) {
    try {
        TeskByte reader(ByteArray(payload.begin(), payload.end()));
        return read(reader);
    } catch (const TeskByteError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<AddByName> ReadAddByName(std::span<const uint8_t> payload) {
    return ReadWith<AddByName>(payload, [](TeskByte& r) {
        AddByName req;
        req.name = r.ReadUTF8String();
        req.relation = r.ReadInt();
        return req;
    });
}

std::optional<AddAnswer> ReadAddAnswer(std::span<const uint8_t> payload) {
    return ReadWith<AddAnswer>(payload, [](TeskByte& r) {
        AddAnswer req;
        req.select = r.ReadByte();
        req.requesterId = r.ReadUInt();
        return req;
    });
}

std::optional<Remove> ReadRemove(std::span<const uint8_t> payload) {
    return ReadWith<Remove>(payload, [](TeskByte& r) {
        Remove req;
        req.otherId = r.ReadUInt();
        req.relation = r.ReadInt();
        return req;
    });
}

}  // namespace SocialRequests
