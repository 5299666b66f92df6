#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/player/PlayerEnums.h"
#include "framework/json/TeskJsonFwd.h"

class ClientChaRelation;

// The player's relations by the other player's id.
using ChaRelaDic = std::map<uint32_t, ClientChaRelation>;

// Another player as this player's friend, friend request or block.
class ClientChaRelation {
public:
    uint32_t _id = 0;
    Relation _relation = Relation::None;
    std::string _name;
    ActiveStatus _status = ActiveStatus::None;

    // {"id", "name", "relation", "status"} (what the server sends).
    JsonNode ToJson() const;
    static ClientChaRelation CreateFromJson(const JsonNode& node);
    // Clears the dictionary; stores every element of the array under its id,
    // later duplicates replacing earlier ones; nothing is filtered.
    static void JsonToDic(const JsonNode& node, ChaRelaDic& chaRelaDic);

    bool operator==(const ClientChaRelation&) const = default;
};
