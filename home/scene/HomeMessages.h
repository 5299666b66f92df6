#pragma once

#include <cstdint>
#include <string>

#include "data/common/TCMMsgId.h"
#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJson.h"

// The master messages the home scene and its panels send.
class HomeMessages {
public:
    // A request carrying one uint32 id (BUY_SHOP_ITEM_REQ, CHA_QUEST_CLAIM_REQ, USE_SKILL).
    static ByteArray IdRequest(TCMMsgId id, uint32_t value);
    // USE_ITEM: the item id and the JSON text of the use data.
    static ByteArray UseItem(uint32_t itemId, const JsonNode& data);
};
