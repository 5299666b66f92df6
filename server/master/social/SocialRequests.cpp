/*
 * Reads the friends requests into structs through ReadPayloadWith, which gives none when a read
 * runs past the payload. Fields are taken in wire order. The relation and select values are passed
 * on as sent; FriendService decides which ones it accepts.
 */
#include "server/master/social/SocialRequests.h"

#include "framework/encoding/TeskByte.h"
#include "server/master/protocol/PayloadReader.h"

namespace SocialRequests {

std::optional<AddByName> ReadAddByName(std::span<const uint8_t> payload) {
    // The lambda returns a plain struct, which becomes the optional on return.
    return ReadPayloadWith<AddByName>(payload, [](TeskByte& r) {
        AddByName req;
        req.name = r.ReadUTF8String();
        req.relation = r.ReadInt();
        return req;
    });
}

std::optional<AddAnswer> ReadAddAnswer(std::span<const uint8_t> payload) {
    return ReadPayloadWith<AddAnswer>(payload, [](TeskByte& r) {
        AddAnswer req;
        req.select = r.ReadByte();
        req.requesterId = r.ReadUInt();
        return req;
    });
}

std::optional<Remove> ReadRemove(std::span<const uint8_t> payload) {
    return ReadPayloadWith<Remove>(payload, [](TeskByte& r) {
        Remove req;
        req.otherId = r.ReadUInt();
        req.relation = r.ReadInt();
        return req;
    });
}

}  // namespace SocialRequests
