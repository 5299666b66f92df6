// The six player-record requests of the home scene's load sequence.
#include "server/master/MasterService.h"
#include "server/master/protocol/MasterMessages.h"

// The clock is read once, so all holdings are judged at the same instant. Expired ones stay in the
// account and are only left out of the reply.
JsonNode MasterService::ValidItems(const AccountRecord& account) const {
    const int64_t now = Now();
    JsonNode arr = JsonNode::array();
    for (const auto& [id, item] : account.items) {
        if (item._unit.CheckValid(now)) arr.push_back(item.ToJson());
    }
    return arr;
}

// Filters as ValidItems does, on the effects' units.
JsonNode MasterService::ValidEffects(const AccountRecord& account) const {
    const int64_t now = Now();
    JsonNode arr = JsonNode::array();
    for (const auto& [id, effect] : account.effects) {
        if (effect._unit.CheckValid(now)) arr.push_back(effect.ToJson());
    }
    return arr;
}

// A skill whose unit is not valid now is left out here, and HandleUseSkill refuses to use it by
// the same CheckValid test.
JsonNode MasterService::ValidSkills(const AccountRecord& account) const {
    const int64_t now = Now();
    JsonNode arr = JsonNode::array();
    for (const auto& [id, skill] : account.skills) {
        if (skill._unit.CheckValid(now)) arr.push_back(skill.ToJson());
    }
    return arr;
}

// Walks the catalogue and not the account, so the client gets one entry per catalogue quest: the
// held progress where there is some, otherwise a fresh ChaQuest. The fresh one is made for the
// reply only and is not added to the account; a held quest that the catalogue lacks is not listed.
JsonNode MasterService::QuestList(const AccountRecord& account) const {
    JsonNode arr = JsonNode::array();
    for (const auto& [id, quest] : _catalogue->quests) {
        auto held = account.quests.find(id);
        arr.push_back(held != account.quests.end() ? held->second.ToJson()
                                                   : ChaQuest::CreateFromQuest(quest).ToJson());
    }
    return arr;
}

// Answers from the session's account in memory, without reading the store. Ids other than those
// listed are ignored without a reply.
void MasterService::HandlePlayerDataRequest(MasterConnection& conn, TCMMsgId id) {
    AccountRecord* account = SessionAccount(conn);
    if (!account) return;
    switch (id) {
        case TCMMsgId::CHA_DATA_REQ:
            Send(conn,
                 MasterMessages::ChaData(conn.gameToken, account->id, static_cast<uint8_t>(account->type),
                                         account->name, account->ccy, account->stats));
            // Set once the main record has been handed to Send. HandleLogin and EndSession clear
            // it, so every new session has to ask for CHA_DATA again.
            conn.isLoaded = true;
            break;
        case TCMMsgId::CHA_EFF_REQ:
            Send(conn, MasterMessages::Json(TCMMsgId::CHA_EFF_CONT, ValidEffects(*account)));
            break;
        case TCMMsgId::CHA_ITEM_REQ:
            Send(conn, MasterMessages::Json(TCMMsgId::CHA_ITEM_CONT, ValidItems(*account)));
            break;
        case TCMMsgId::CHA_SKILL_REQ:
            Send(conn, MasterMessages::Json(TCMMsgId::CHA_SKILL_CONT, ValidSkills(*account)));
            break;
        case TCMMsgId::CHA_QUEST_REQ:
            Send(conn, MasterMessages::Json(TCMMsgId::CHA_QUEST_CONT, QuestList(*account)));
            break;
        case TCMMsgId::CHA_RELA_REQ:
            // Relations are kept by the friends service; until it answers
            // here, the list is empty.
            Send(conn, MasterMessages::Json(TCMMsgId::CHA_RELA_CONT,
                                            relationList ? relationList(account->id) : JsonNode::array()));
            break;
        default:
            break;
    }
}
