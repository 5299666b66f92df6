/*
 * Turns the "model" maps of the match configuration into the items each side shows. ResolveSameSet
 * compares the two maps as text and edits Player2's in place, so it has to run before
 * ReadPlayPlayerData reads that side for the edit to count. Both work on slot numbers written as
 * string keys.
 */
#include "play/board/PlayModelSets.h"

#include <charconv>
#include <string>

#include "data/items/ModelItem.h"

namespace {

// Missing and null entries both give "", and other non-string values their text form, so the
// callers compare and parse plain strings only.
std::string EntryText(const JsonNode& modelMap, int32_t slot) {
    if (!modelMap.is_object()) return "";
    const JsonNode* value = TeskJson::Find(modelMap, std::to_string(slot));
    if (!value || value->is_null()) return "";
    return value->is_string() ? value->get<std::string>() : TeskJson::TextForm(*value);
}

const JsonNode* ModelMapOf(const JsonNode& sideNode) {
    if (!sideNode.is_object()) return nullptr;
    const JsonNode* model = TeskJson::Find(sideNode, "model");
    return model && model->is_object() ? model : nullptr;
}

}  // namespace

uint32_t PlayModelSets::SlotItemId(const JsonNode& modelMap, int32_t slot) {
    const std::string text = EntryText(modelMap, slot);
    uint32_t id = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, id);
    // The whole text must be a number that fits 32 bits: "12a" stops early at the "a", and "-1" or
    // a too large value sets an error. All of these give 0, which callers take as no item.
    if (text.empty() || ec != std::errc() || ptr != end) return 0;
    return id;
}

bool PlayModelSets::ResolveSameSet(const JsonNode& p1Model, JsonNode& p2Model, const JsonNode& defP1Model,
                                   const JsonNode& defP2Model) {
    if (!p1Model.is_object() || !p2Model.is_object()) return false;
    bool isChanged = false;
    for (int32_t slot = static_cast<int32_t>(ModelItemType::Pawn);
         slot <= static_cast<int32_t>(ModelItemType::King); ++slot) {
        const std::string key = std::to_string(slot);
        if (!TeskJson::Find(p1Model, key) || !TeskJson::Find(p2Model, key)) continue;
        const std::string p1Item = EntryText(p1Model, slot);
        const std::string p2Item = EntryText(p2Model, slot);
        if (p1Item != p2Item) continue;
        const std::string p1Def = EntryText(defP1Model, slot);
        const std::string p2Def = EntryText(defP2Model, slot);
        std::string replacement;
        // With defaults 101 for Player1 and 201 for Player2, both choosing 101 gives Player2 201,
        // and both choosing 201 gives Player2 101.
        if (p2Item == p1Def || p1Def.empty()) {
            if (p2Def.empty()) continue;
            replacement = p2Def;
        } else {
            replacement = p1Def;
        }
        // Equal defaults can lead back to the same item; such a slot is not counted as a change.
        if (replacement == p2Item) continue;
        p2Model[key] = replacement;
        isChanged = true;
    }
    return isChanged;
}

ClientPlayPlayerData PlayModelSets::ReadPlayPlayerData(const JsonNode& sideNode, const ItemDic& itemDic) {
    ClientPlayPlayerData data;
    if (!sideNode.is_object()) return data;
    data._name = TeskJson::GetString(sideNode, "name", "");
    if (const JsonNode* stats = TeskJson::Find(sideNode, "stats"); stats && stats->is_object())
        data._stats = ChaStats::CreateFromJson(*stats);
    const JsonNode* modelMap = ModelMapOf(sideNode);
    if (!modelMap) return data;
    static constexpr ModelItemType kSlotOrder[] = {
        ModelItemType::Bishop, ModelItemType::King, ModelItemType::Knight, ModelItemType::Pawn,
        ModelItemType::Queen,  ModelItemType::Rook, ModelItemType::Board,  ModelItemType::MoveTarget};
    for (const ModelItemType slot : kSlotOrder) {
        const uint32_t id = SlotItemId(*modelMap, static_cast<int32_t>(slot));
        if (id == 0) continue;
        // The key is the item's own type, not the slot that named it. If the Bishop and Pawn slots
        // both name pawn items, the Pawn slot wins because it comes later in kSlotOrder.
        if (auto item = ModelItem::From(ItemBase::Find(itemDic, id))) data._modelDic[item->_modelType] = item;
    }
    return data;
}
