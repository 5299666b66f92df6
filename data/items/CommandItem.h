#pragma once

#include <memory>

#include "data/items/ItemBase.h"
#include "data/units/ChaEffect.h"

// An item that is used up to act on the account; _effect says what it does.
class CommandItem : public ItemBase {
public:
    CommandItemType _cmdType = CommandItemType::None;
    ChaEffect _effect;

    CommandItem() { _type = ItemType::Command; }

    JsonNode ToJson() const override;
    // Reads "cmdType" and "effect"; the id and type are set by
    // ItemBase::CreateFromJsonByType.
    static std::shared_ptr<CommandItem> CreateFromJson(const JsonNode& node);
};
