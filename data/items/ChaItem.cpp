/*
 * Converts held items between memory, JSON and length-prefixed binary records. Only the item's id
 * and its unit are stored, so reading looks the id up in a catalogue that must already be loaded.
 * The single-item readers report an unresolved id as none; the list and dictionary readers drop
 * those entries, and also the ones whose unit is no longer valid.
 */
#include "data/items/ChaItem.h"

#include "data/common/TCByteRecord.h"
#include "data/common/TCDataJson.h"

JsonNode ChaItem::ToJson() const {
    JsonNode node = JsonNode::object();
    if (!_item) return node;
    node["id"] = _item->_id;
    node["unit"] = _unit.ToJson();
    return node;
}

std::optional<ChaItem> ChaItem::CreateFromJson(const JsonNode& node, const ItemDic& itemDic) {
    auto item = ItemBase::Find(itemDic, TeskJson::GetUInt(node, "id"));
    if (!item) return std::nullopt;
    // The item is attached with a default unit first, and the unit is then filled in place from
    // its own member.
    ChaItem chaItem(std::move(item), Unit());
    chaItem._unit.FromJson(TCDataJson::Member(node, "unit"));
    return chaItem;
}

void ChaItem::JsonToDic(const JsonNode& node, const ItemDic& itemDic, ChaItemDic& chaItemDic,
                        const TeskClock& clock) {
    chaItemDic.clear();
    // The time is taken once, so all elements are judged against the same instant however long the
    // loop runs.
    const int64_t nowTick = clock.UtcNowTick();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        auto chaItem = CreateFromJson(element, itemDic);
        // Validity is tested here and not in CreateFromJson, so a direct caller of that method can
        // still receive an item whose unit has expired.
        if (!chaItem || !chaItem->_unit.CheckValid(nowTick)) return;
        const uint32_t id = chaItem->GetId();
        chaItemDic.insert_or_assign(id, std::move(*chaItem));
    });
}

JsonNode ChaItem::DicToJson(const ChaItemDic& chaItemDic) {
    return TCDataJson::DicToJson(chaItemDic);
}

JsonNode ChaItem::ListToJson(const std::vector<ChaItem>& chaItems) {
    return TCDataJson::ListToJson(chaItems);
}

void ChaItem::JsonToList(const JsonNode& node, const ItemDic& itemDic, std::vector<ChaItem>& chaItems,
                         const TeskClock& clock) {
    chaItems.clear();
    const int64_t nowTick = clock.UtcNowTick();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        auto chaItem = CreateFromJson(element, itemDic);
        if (chaItem && chaItem->_unit.CheckValid(nowTick)) chaItems.push_back(std::move(*chaItem));
    });
}

// An item-less record is still written, with id 0 in the id's place. The field order must match
// CreateFromByteData.
ByteArray ChaItem::ToByteData() const {
    TeskByteList body;
    body.Write(GetId());
    body.WriteByteArray(_unit.ToByteData());
    return body.GetBytesWithSize();
}

std::optional<ChaItem> ChaItem::CreateFromByteData(TeskByte& reader, const ItemDic& itemDic) {
    // Takes the whole record off the outer reader before the id is looked up, so an early return
    // below leaves that reader at the next record.
    auto body = TCByteRecord::ReadBody(reader);
    if (!body) return std::nullopt;
    auto item = ItemBase::Find(itemDic, body->ReadUInt());
    if (!item) return std::nullopt;
    ChaItem chaItem(std::move(item), Unit());
    chaItem._unit.FromByteData(*body);
    return chaItem;
}

ByteArray ChaItem::DicToByteData(const ChaItemDic* chaItemDic) {
    if (!chaItemDic) return TCByteRecord::Absent();
    return TCByteRecord::DicToByteData(*chaItemDic);
}

ChaItemDic ChaItem::CreateDicFromByteData(TeskByte& reader, const ItemDic& itemDic, const TeskClock& clock) {
    ChaItemDic chaItemDic;
    DicFromByteData(reader, itemDic, chaItemDic, clock);
    return chaItemDic;
}

// The dictionary is emptied before reading starts. If truncated data throws midway, the old
// content is gone and the items stored so far remain.
void ChaItem::DicFromByteData(TeskByte& reader, const ItemDic& itemDic, ChaItemDic& chaItemDic,
                              const TeskClock& clock) {
    chaItemDic.clear();
    const int64_t nowTick = clock.UtcNowTick();
    TCByteRecord::ReadList(reader, [&] {
        auto chaItem = CreateFromByteData(reader, itemDic);
        // Returning skips only this entry; its bytes are already consumed, so the next call starts
        // on the following record.
        if (!chaItem || !chaItem->_unit.CheckValid(nowTick)) return;
        const uint32_t id = chaItem->GetId();
        chaItemDic.insert_or_assign(id, std::move(*chaItem));
    });
}
