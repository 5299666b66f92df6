/*
 * Reads and writes the appearance data of a model item and derives its localisation key. It also
 * narrows a base item pointer to a model item.
 */
#include "data/items/ModelItem.h"

#include "data/common/TCDataJson.h"

JsonNode ModelItem::ToJson() const {
    JsonNode node = ItemBase::ToJson();
    node["modelType"] = static_cast<int32_t>(_modelType);
    node["modelId"] = _modelId;
    // A null material is left out, so an item that came without "mat" is written without it too.
    if (!_mat.is_null()) node["mat"] = _mat;
    return node;
}

std::shared_ptr<ModelItem> ModelItem::CreateFromJson(const JsonNode& node) {
    auto item = std::make_shared<ModelItem>();
    item->_modelType = static_cast<ModelItemType>(TeskJson::GetInt(node, "modelType"));
    item->_modelId = TeskJson::GetString(node, "modelId");
    item->_mat = TCDataJson::Member(node, "mat");
    return item;
}

// Joins a prefix for the model type to the item id: a King with id 12 gives "I_M_KI_12". Knight
// and King, like Bishop and Board, share a first letter, so their prefixes use two.
std::string ModelItem::GetStrId() const {
    const char* prefix = nullptr;
    switch (_modelType) {
        case ModelItemType::Pawn:
            prefix = "I_M_P_";
            break;
        case ModelItemType::Rook:
            prefix = "I_M_R_";
            break;
        case ModelItemType::Knight:
            prefix = "I_M_KN_";
            break;
        case ModelItemType::Bishop:
            prefix = "I_M_BI_";
            break;
        case ModelItemType::Queen:
            prefix = "I_M_Q_";
            break;
        case ModelItemType::King:
            prefix = "I_M_KI_";
            break;
        case ModelItemType::Board:
            prefix = "I_M_BO_";
            break;
        case ModelItemType::MoveTarget:
            prefix = "I_M_MT_";
            break;
        default:
            // Leaves before the concatenation below, which must not see a null prefix.
            return "";
    }
    return prefix + std::to_string(_id);
}

// The result shares ownership with the argument; a null argument or another item type gives null.
std::shared_ptr<const ModelItem> ModelItem::From(const std::shared_ptr<const ItemBase>& item) {
    return std::dynamic_pointer_cast<const ModelItem>(item);
}
