#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "data/common/TCMMsgId.h"
#include "framework/json/TeskJson.h"

// The fields of the requests a client sends to the master, and their
// readers. Each reader takes the payload after the id byte and gives none
// when the payload is malformed: truncated, a length beyond the bytes left,
// or JSON that does not parse (or is not of the expected kind). Readers never
// throw and never allocate more than the payload holds; bytes after the last
// field are ignored.
namespace MasterRequests {

struct AppConnect {
    std::string version;
    int32_t clientType = 0;
};

struct Login {
    uint32_t userId = 0;
    std::string gkey;
};

struct SetName {
    std::string name;
};

// BUY_SHOP_ITEM_REQ, CHA_QUEST_CLAIM_REQ, USE_SKILL: one uint32 id.
struct IdRequest {
    uint32_t id = 0;
};

struct UseItem {
    uint32_t itemId = 0;
    JsonNode data;  // always an object
};

struct PlayerAction {
    int32_t action = 0;
    uint8_t adType = 0;
    uint8_t adId = 0;
};

struct Report {
    uint8_t reportType = 0;
    std::string text;
    JsonNode detail;  // always an object
};

struct PlayError {
    uint8_t kind = 0;
    JsonNode detail;  // always an object
};

struct ActiveStatus {
    uint8_t status = 0;
};

std::optional<AppConnect> ReadAppConnect(std::span<const uint8_t> payload);
std::optional<Login> ReadLogin(std::span<const uint8_t> payload);
std::optional<SetName> ReadSetName(std::span<const uint8_t> payload);
std::optional<IdRequest> ReadIdRequest(std::span<const uint8_t> payload);
std::optional<UseItem> ReadUseItem(std::span<const uint8_t> payload);
std::optional<PlayerAction> ReadPlayerAction(std::span<const uint8_t> payload);
std::optional<Report> ReadReport(std::span<const uint8_t> payload);
std::optional<PlayError> ReadPlayError(std::span<const uint8_t> payload);
std::optional<ActiveStatus> ReadActiveStatus(std::span<const uint8_t> payload);

}  // namespace MasterRequests
