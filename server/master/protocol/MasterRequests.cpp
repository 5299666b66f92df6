/*
 * Turns the bytes that follow a message's id byte into typed request structs. Each reader gives a
 * lambda to ReadPayloadWith, which copies the payload into a TeskByte and turns a TeskByteError
 * from a short read into none. The lambda reads the fields in wire order, so the order of its
 * statements is the message layout and must not change on its own. A JSON field goes through
 * ParseObject, and the lambda itself gives none when that fails.
 */
#include "server/master/protocol/MasterRequests.h"

#include "framework/encoding/TeskByte.h"
#include "server/master/protocol/PayloadReader.h"

namespace MasterRequests {
namespace {

// Valid JSON of another kind is refused like text that does not parse: "[1]" gives none, "{}"
// passes. Callers can therefore look up keys without testing the kind again.
std::optional<JsonNode> ParseObject(const std::string& text) {
    auto node = TeskJson::TryParse(text);
    if (!node || !node->is_object()) return std::nullopt;
    return node;
}

}  // namespace

std::optional<AppConnect> ReadAppConnect(std::span<const uint8_t> payload) {
    return ReadPayloadWith<AppConnect>(payload, [](TeskByte& r) -> std::optional<AppConnect> {
        auto node = ParseObject(r.ReadUTF8String());
        if (!node) return std::nullopt;
        AppConnect req;
        req.version = TeskJson::GetString(*node, "version");
        req.clientType = TeskJson::GetInt(*node, "type");
        return req;
    });
}

std::optional<Login> ReadLogin(std::span<const uint8_t> payload) {
    return ReadPayloadWith<Login>(payload, [](TeskByte& r) -> std::optional<Login> {
        Login req;
        req.userId = r.ReadUInt();
        req.gkey = r.ReadUTF8String();
        return req;
    });
}

std::optional<SetName> ReadSetName(std::span<const uint8_t> payload) {
    return ReadPayloadWith<SetName>(
        payload, [](TeskByte& r) -> std::optional<SetName> { return SetName{r.ReadUTF8String()}; });
}

std::optional<IdRequest> ReadIdRequest(std::span<const uint8_t> payload) {
    return ReadPayloadWith<IdRequest>(
        payload, [](TeskByte& r) -> std::optional<IdRequest> { return IdRequest{r.ReadUInt()}; });
}

std::optional<UseItem> ReadUseItem(std::span<const uint8_t> payload) {
    return ReadPayloadWith<UseItem>(payload, [](TeskByte& r) -> std::optional<UseItem> {
        UseItem req;
        req.itemId = r.ReadUInt();
        auto node = ParseObject(r.ReadUTF8String());
        if (!node) return std::nullopt;
        // The parsed tree belongs to a local that ends here, so it is moved instead of copied.
        req.data = std::move(*node);
        return req;
    });
}

std::optional<PlayerAction> ReadPlayerAction(std::span<const uint8_t> payload) {
    return ReadPayloadWith<PlayerAction>(payload, [](TeskByte& r) -> std::optional<PlayerAction> {
        PlayerAction req;
        req.action = r.ReadInt();
        // The two ad bytes are read only for action 1; for any other action both stay 0. An action
        // 1 with fewer than two bytes after it makes the whole request none.
        if (req.action == 1) {
            req.adType = r.ReadByte();
            req.adId = r.ReadByte();
        }
        return req;
    });
}

std::optional<Report> ReadReport(std::span<const uint8_t> payload) {
    return ReadPayloadWith<Report>(payload, [](TeskByte& r) -> std::optional<Report> {
        Report req;
        req.reportType = r.ReadByte();
        req.text = r.ReadUTF8String();
        auto node = ParseObject(r.ReadUTF8String());
        if (!node) return std::nullopt;
        req.detail = std::move(*node);
        return req;
    });
}

std::optional<PlayError> ReadPlayError(std::span<const uint8_t> payload) {
    return ReadPayloadWith<PlayError>(payload, [](TeskByte& r) -> std::optional<PlayError> {
        PlayError req;
        req.kind = r.ReadByte();
        auto node = ParseObject(r.ReadUTF8String());
        if (!node) return std::nullopt;
        req.detail = std::move(*node);
        return req;
    });
}

std::optional<ActiveStatus> ReadActiveStatus(std::span<const uint8_t> payload) {
    // The byte is not compared with the known statuses here; FriendService::Handle does that.
    return ReadPayloadWith<ActiveStatus>(
        payload, [](TeskByte& r) -> std::optional<ActiveStatus> { return ActiveStatus{r.ReadByte()}; });
}

}  // namespace MasterRequests
