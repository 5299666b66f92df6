#pragma once

#include <array>

#include "data/common/TCMMsgId.h"

// The four catalogues the home scene loads before the player's records.
enum class CatalogueKind { Item, ShopItem, Skill, Quest };

struct CatalogueInfo {
    CatalogueKind kind;
    const char* fileName;    // in the persistent data folder
    const char* versionKey;  // member of the login metadata's "version"
    TCMMsgId request;
    TCMMsgId reply;
    const char* name;  // for logs and the session tool
};

inline constexpr std::array<CatalogueInfo, 4> kCatalogues = {{
    {CatalogueKind::Item, "item.json", "item", TCMMsgId::ITEM_META_REQ, TCMMsgId::ITEM_META_CONT, "items"},
    {CatalogueKind::ShopItem, "shopItem.json", "shopItem", TCMMsgId::SHOP_ITEM_META_REQ,
     TCMMsgId::SHOP_ITEM_META_CONT, "shop offers"},
    {CatalogueKind::Skill, "skill.json", "skill", TCMMsgId::SKILL_META_REQ, TCMMsgId::SKILL_META_CONT,
     "skills"},
    {CatalogueKind::Quest, "quest.json", "quest", TCMMsgId::QUEST_META_REQ, TCMMsgId::QUEST_META_CONT,
     "quests"},
}};

inline const CatalogueInfo& InfoOf(CatalogueKind kind) {
    return kCatalogues[static_cast<size_t>(kind)];
}
