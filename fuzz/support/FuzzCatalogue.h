#pragma once

#include "data/items/ItemBase.h"
#include "data/items/ShopItem.h"
#include "data/quests/Quest.h"
#include "data/quests/SkillProvider.h"
#include "framework/json/TeskJson.h"
#include "framework/util/TeskClock.h"
#include "framework/util/TeskDateTime.h"
#include "tests/samples/RecordSamples.h"

namespace fuzzsupport {

// The catalogues that record readers resolve ids against, at a fixed "now"
// (2024-01-01T00:00:00Z) so that every run of an input behaves the same:
// items 1 (pawn model), 2 (command item), 3 (board model), 12 (knight model);
// shop offer 5; quest 3; skill 1001 with two levels.
struct FuzzCatalogue {
    TeskManualClock clock{TeskDateTime::FromTick(638'396'640'000'000'000)};
    ItemDic items;
    ShopItemDic shop;
    QuestDic quests;
    SkillProvider skills;

    FuzzCatalogue() {
        items = recordsamples::Catalogue();
        ShopItem::JsonToDic(TeskJson::Parse(R"([
            {"id": 5, "type": 3, "priceType": 2, "price": 150, "img": "pawn",
             "obtain": {"items": [{"id": 1, "unit": {"type": 1, "val": 0}}]}}])"),
                            items, shop, clock);
        Quest::JsonToDic(TeskJson::Parse(R"([
            {"id": 3, "type": 1, "claimType": 1, "obtain": {"ccy": {"coin": 50, "gem": 0}},
             "conds": [{"id": 2, "count": 3}]}])"),
                         items, quests, clock);
        skills.Load(TeskJson::Parse(R"([
            {"id": 1001, "lv": 1, "type": 1, "cooldown": 600, "obtain": {"ccy": {"coin": 10, "gem": 0}},
             "lvs": [{"lv": 1}, {"lv": 2, "cooldown": 300}]}])"),
                    items, clock);
    }

    static const FuzzCatalogue& Get() {
        static const FuzzCatalogue catalogue;
        return catalogue;
    }
};

}  // namespace fuzzsupport
