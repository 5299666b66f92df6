#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/items/ItemBase.h"
#include "data/items/ShopItem.h"
#include "data/player/ChaStats.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/quests/Quest.h"
#include "data/quests/SkillProvider.h"
#include "data/units/ChaEffect.h"
#include "data/units/Currency.h"
#include "framework/json/TeskJson.h"

// A content file that is missing, malformed or names what does not exist.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One catalogue as the master serves it: the answer document
// {"arr":[…],"version":"…"} and its version (the first 16 hex digits of the
// SHA-256 of the compact "arr" text).
struct CatalogueDocument {
    std::string text;
    std::string version;
};

// What a new account starts with.
struct NewAccountDefaults {
    std::string name;
    Currency ccy;
    ChaStats stats;
    std::vector<ChaItem> items;
    std::vector<ChaEffect> effects;
    std::vector<ChaSkill> skills;
    std::vector<ChaQuest> quests;
    int32_t matchCoinsPerDay = 0;
    // The default model item of each model type, per side (index 0: Player1).
    std::vector<uint32_t> matchModels[2];
};

// The seeded content of the master: items, shop offers, skills, quests, the
// new-account defaults and the refused words, read once at start-up from
// the JSON files of a content folder (items.json, shop.json, skills.json,
// quests.json, defaults.json, rude_words.json). Immutable afterwards, so it
// is shared between threads without locks.
class MasterCatalogue {
public:
    // Throws ContentError with the file and the reason.
    static std::shared_ptr<const MasterCatalogue> LoadFromDir(const std::filesystem::path& dir);

    ItemDic items;
    ShopItemDic shopItems;
    SkillProvider skills;
    QuestDic quests;
    NewAccountDefaults defaults;
    // Lower-cased, without spaces; never empty.
    std::vector<std::string> rudeWords;

    CatalogueDocument itemDoc, shopItemDoc, skillDoc, questDoc;

    // {"version":{"item","shopItem","skill","quest"}}, the login metadata.
    JsonNode MetadataNode() const;

    // Whether the name holds a refused word (case and spaces ignored).
    bool HasRudeWord(std::string_view name) const;

    // The packaged client files, generated from the same content.
    std::string DefItemText() const;
    std::string DefMatchConfigText() const;
    std::string RudeWordText() const;

    // Lower-case ASCII letters, spaces removed: the form names and refused
    // words are compared in.
    static std::string FoldForWordCheck(std::string_view text);

private:
    JsonNode _itemArr;
};
