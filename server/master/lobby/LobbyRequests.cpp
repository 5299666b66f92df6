/*
 * Turns the payload of each lobby message into a typed request, or into nothing when
 * ReadPayloadWith rejects the bytes. Each reader gives that shared wrapper a lambda that pulls the
 * fields in wire order, and the messages that carry a room request share ReadRequest.
 */
#include "server/master/lobby/LobbyRequests.h"

#include "framework/encoding/TeskByte.h"
#include "server/master/protocol/PayloadReader.h"

namespace LobbyRequests {
namespace {

RequestRoomInfo ReadRequest(TeskByte& reader) {
    auto request = RequestRoomInfo::CreateFromByteData(reader);
    // After this line a request that was never sent looks the same as one with default values.
    return request ? std::move(*request) : RequestRoomInfo{};
}

}  // namespace

std::optional<CreateMatch> ReadCreateMatch(std::span<const uint8_t> payload) {
    return ReadPayloadWith<CreateMatch>(payload, [](TeskByte& r) { return CreateMatch{ReadRequest(r)}; });
}

std::optional<Invite> ReadInvite(std::span<const uint8_t> payload) {
    return ReadPayloadWith<Invite>(payload, [](TeskByte& r) {
        Invite req;
        // Each read moves the reader on, so the order of these statements is the wire format.
        req.friendId = r.ReadUInt();
        req.request = ReadRequest(r);
        return req;
    });
}

std::optional<InviteAnswer> ReadInviteAnswer(std::span<const uint8_t> payload) {
    return ReadPayloadWith<InviteAnswer>(payload, [](TeskByte& r) {
        InviteAnswer req;
        // Read first because it decides whether a request follows the inviter's id.
        req.answer = r.ReadByte();
        req.inviterId = r.ReadUInt();
        // A decline carries no request.
        if (req.answer == 1) req.request = ReadRequest(r);
        return req;
    });
}

std::optional<Join> ReadJoin(std::span<const uint8_t> payload) {
    return ReadPayloadWith<Join>(payload, [](TeskByte& r) {
        Join req;
        req.channel = r.ReadInt();
        req.roomId = r.ReadLong();
        req.chaType = r.ReadByte();
        req.request = ReadRequest(r);
        // The password follows the request record, so it is found only if that record used up
        // exactly its own bytes.
        req.password = r.ReadUTF8String();
        return req;
    });
}

std::optional<PlayAnswer> ReadPlayAnswer(std::span<const uint8_t> payload) {
    return ReadPayloadWith<PlayAnswer>(payload, [](TeskByte& r) {
        PlayAnswer req;
        req.select = r.ReadByte();
        req.roomId = r.ReadLong();
        return req;
    });
}

std::optional<int32_t> ReadInt(std::span<const uint8_t> payload) {
    return ReadPayloadWith<int32_t>(payload, [](TeskByte& r) { return r.ReadInt(); });
}

std::optional<uint32_t> ReadUInt(std::span<const uint8_t> payload) {
    return ReadPayloadWith<uint32_t>(payload, [](TeskByte& r) { return r.ReadUInt(); });
}

std::optional<int64_t> ReadLong(std::span<const uint8_t> payload) {
    return ReadPayloadWith<int64_t>(payload, [](TeskByte& r) { return r.ReadLong(); });
}

}  // namespace LobbyRequests
