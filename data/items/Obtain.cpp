/*
 * Writes and reads a bundle of effects, items and currency, leaving out the parts that are not
 * given.
 */
#include "data/items/Obtain.h"

#include "data/common/TCDataJson.h"

JsonNode Obtain::ToJson() const {
    JsonNode node = JsonNode::object();
    if (!_chaEffs.empty()) node["effects"] = ChaEffect::ListToJson(_chaEffs);
    if (!_chaItems.empty()) node["items"] = ChaItem::ListToJson(_chaItems);
    if (_ccy) node["ccy"] = _ccy->ToJson();
    return node;
}

Obtain Obtain::CreateFromJson(const JsonNode& node, const ItemDic& itemDic, const TeskClock& clock) {
    Obtain obtain;
    ChaEffect::JsonToList(TCDataJson::Member(node, "effects"), obtain._chaEffs, clock);
    ChaItem::JsonToList(TCDataJson::Member(node, "items"), itemDic, obtain._chaItems, clock);
    // Only a member that is found sets the currency, which keeps "no currency" distinct from a
    // currency holding zero.
    if (const JsonNode* ccy = TeskJson::Find(node, "ccy")) obtain._ccy = Currency::CreateFromJson(*ccy);
    return obtain;
}
