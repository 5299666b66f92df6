#pragma once

#include <memory>
#include <string>

#include "data/items/ItemBase.h"
#include "framework/json/TeskJson.h"

// An appearance of one kind of piece, the board or the move markers.
class ModelItem : public ItemBase {
public:
    ModelItemType _modelType = ModelItemType::None;
    // The model resource's name (under "Momat/").
    std::string _modelId;
    // The material description as received ("id", "v1" to "v4"); null when absent.
    JsonNode _mat;

    ModelItem() { _type = ItemType::Model; }

    JsonNode ToJson() const override;
    // Reads "modelType", "modelId" and "mat"; the id and type are set by
    // ItemBase::CreateFromJsonByType.
    static std::shared_ptr<ModelItem> CreateFromJson(const JsonNode& node);

    // The localisation key: "I_M_P_{id}" for a pawn, ... "I_M_MT_{id}" for a
    // move marker; "" for any other model type.
    std::string GetStrId() const;

    // The item as a model item, or null.
    static std::shared_ptr<const ModelItem> From(const std::shared_ptr<const ItemBase>& item);
};
