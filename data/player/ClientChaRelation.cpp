/*
 * Converts a player's relations to and from JSON and gathers them in a dictionary keyed by the
 * other player's id.
 */
#include "data/player/ClientChaRelation.h"

#include "data/common/TCDataJson.h"

JsonNode ClientChaRelation::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["name"] = _name;
    node["relation"] = static_cast<int32_t>(_relation);
    node["status"] = static_cast<int32_t>(_status);
    return node;
}

ClientChaRelation ClientChaRelation::CreateFromJson(const JsonNode& node) {
    ClientChaRelation rela;
    rela._id = TeskJson::GetUInt(node, "id");
    rela._name = TeskJson::GetString(node, "name");
    // Relation and status are cast from plain integers without a range check, so code that
    // switches on them must cope with unlisted values.
    rela._relation = static_cast<Relation>(TeskJson::GetInt(node, "relation"));
    rela._status = static_cast<ActiveStatus>(TeskJson::GetInt(node, "status"));
    return rela;
}

void ClientChaRelation::JsonToDic(const JsonNode& node, ChaRelaDic& chaRelaDic) {
    chaRelaDic.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        ClientChaRelation rela = CreateFromJson(element);
        // The id is copied out before the record is moved into the dictionary.
        const uint32_t id = rela._id;
        chaRelaDic.insert_or_assign(id, std::move(rela));
    });
}
