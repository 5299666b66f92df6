/*
 * Keeps the chosen offers across runs by saving their ids as JSON text and looking them up again
 * in the shop catalogue on load. The catalogue must therefore be filled before reading. Loading
 * passes through SelectModel, so saved models meet the same check as new choices.
 */
#include "data/player/PlayerSelection.h"

#include "data/common/TCDataJson.h"
#include "data/items/ModelItem.h"
#include "framework/lang/TeskPref.h"
#include "framework/util/TeskParse.h"

namespace {

constexpr const char* SELECT_KEY = "select";

}  // namespace

void PlayerSelection::ReadFromPrefs(const ShopItemDic& shopItemDic) {
    const std::string text = TeskPref::GetString(SELECT_KEY, "");
    const auto node = text.empty() ? std::nullopt : TeskJson::TryParse(text);
    // Missing or unparsable text becomes a null node, which still goes through FromJson so that
    // the old selection is emptied.
    FromJson(node ? *node : JsonNode(), shopItemDic);
}

void PlayerSelection::SaveToPrefs() const {
    TeskPref::SetString(SELECT_KEY, TeskJson::ToText(ToJson()));
}

void PlayerSelection::Clear() {
    _selModelItemDic.clear();
    _selChessSet = nullptr;
    TeskPref::DeleteKey(SELECT_KEY);
}

JsonNode PlayerSelection::ToJson() const {
    JsonNode node = JsonNode::object();
    if (_selChessSet) node["chessSet"] = _selChessSet->_id;
    JsonNode models = JsonNode::array();
    for (const auto& [type, shopItem] : _selModelItemDic) {
        // The type is not saved; it is worked out again from the offer on load.
        if (shopItem) models.push_back(shopItem->_id);
    }
    node["models"] = std::move(models);
    return node;
}

void PlayerSelection::FromJson(const JsonNode& node, const ShopItemDic& shopItemDic) {
    _selModelItemDic.clear();
    _selChessSet = nullptr;
    const uint32_t chessSetId = TeskJson::GetUInt(node, "chessSet");
    // Id 0 stands for no chess set, which is also what a missing key reads as.
    if (chessSetId != 0) _selChessSet = ShopItem::Find(shopItemDic, chessSetId);
    TCDataJson::ForEach(TCDataJson::Member(node, "models"), [&](const JsonNode& element) {
        const auto id = TeskParse::ToUInt32(TeskJson::TextForm(element));
        if (!id) return;
        if (auto shopItem = ShopItem::Find(shopItemDic, *id)) SelectModel(shopItem);
    });
}

bool PlayerSelection::SelectModel(const std::shared_ptr<const ShopItem>& shopItem) {
    if (!shopItem) return false;
    const auto model = ModelItem::From(shopItem->GetFirstObtainItem());
    if (!model) return false;
    // One offer is kept per type: choosing offer 12 and then 15 of the same type leaves 15.
    _selModelItemDic.insert_or_assign(model->_modelType, shopItem);
    return true;
}
