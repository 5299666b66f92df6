// Buying shop offers and using command items; storing and pushing changes.
#include "data/items/CommandItem.h"
#include "framework/lang/TeskSid.h"
#include "framework/util/TeskValidate.h"
#include "server/master/MasterService.h"
#include "server/master/account/AccountRules.h"
#include "server/master/protocol/MasterMessages.h"
#include "server/master/protocol/MasterRequests.h"

namespace {

int32_t Sid(TeskSid sid) {
    return static_cast<int32_t>(sid);
}

// Works for the items, effects, skills and quests of a change alike. The map's key is not sent, so
// an entry's own JSON has to identify it.
template <class Dic>
JsonNode ChangedList(const Dic& dic) {
    JsonNode arr = JsonNode::array();
    for (const auto& [id, entry] : dic) arr.push_back(entry.ToJson());
    return arr;
}

}  // namespace

// Stores first and updates memory only on Ok, so the two do not part when the store refuses.
// Whatever the caller altered in working must also be in change, or it would last only as long as
// the session. On Ok the whole account is replaced, so iterators into its maps must not be used
// afterwards.
MasterStore::CommitResult MasterService::CommitChange(AccountRecord& account, const AccountRecord& working,
                                                      const AccountChange& change) {
    const auto result = _store.Commit(change);
    if (result == MasterStore::CommitResult::Ok) account = working;
    return result;
}

// Sends one message for each part the change holds and none for the rest. The parts carry complete
// new values, not differences, so call it after the commit has succeeded.
void MasterService::PushChange(uint32_t accountId, const AccountChange& change) {
    if (change.name) SendToAccount(accountId, MasterMessages::Text(TCMMsgId::CHA_NAME_UPDATE, *change.name));
    if (change.stats) SendToAccount(accountId, MasterMessages::StatsUpdate(*change.stats));
    if (change.ccy) SendToAccount(accountId, MasterMessages::CurrencyUpdate(*change.ccy));
    if (!change.items.empty())
        SendToAccount(accountId, MasterMessages::Json(TCMMsgId::CHA_ITEM_UPDATE, ChangedList(change.items)));
    if (!change.effects.empty())
        SendToAccount(accountId, MasterMessages::Json(TCMMsgId::CHA_EFF_UPDATE, ChangedList(change.effects)));
    if (!change.skills.empty())
        SendToAccount(accountId,
                      MasterMessages::Json(TCMMsgId::CHA_SKILL_UPDATE, ChangedList(change.skills)));
    if (!change.quests.empty())
        SendToAccount(accountId,
                      MasterMessages::Json(TCMMsgId::CHA_QUEST_UPDATE, ChangedList(change.quests)));
}

// Takes the price and grants the goods on a copy, then commits both as one change. A refusal at
// any step costs the buyer nothing.
void MasterService::HandleBuy(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadIdRequest(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::BUY_SHOP_ITEM_REQ);
        return;
    }
    AccountRecord* account = SessionAccount(conn);
    if (!account) return;
    auto refuse = [&] { Send(conn, MasterMessages::Result(TCMMsgId::BUY_SHOP_ITEM_RES, false)); };
    if (account->name.empty()) return refuse();
    const auto offer = ShopItem::Find(_catalogue->shopItems, req->id);
    if (!offer || offer->_priceType == PriceType::None) return refuse();
    // The flag is a bit set of client types: with 6, a client of type 2 is refused (6 & 2 is 2)
    // and one of type 1 is served (6 & 1 is 0).
    if ((offer->_disableFlag & conn.clientType) != 0) return refuse();
    const auto price = static_cast<int64_t>(offer->_price);
    // Subtracting a negative price would add to the balance.
    if (price < 0) return refuse();

    const int64_t now = Now();
    AccountRecord working = *account;
    if (offer->_priceType == PriceType::Coin) {
        if (working.ccy._coin < price) return refuse();
        working.ccy._coin -= static_cast<int32_t>(price);
    } else if (offer->_priceType == PriceType::Gem) {
        if (working.ccy._gem < price) return refuse();
        working.ccy._gem -= static_cast<int32_t>(price);
    } else {
        return refuse();
    }
    // Buying something permanent a second time would take the price and give nothing new.
    if (AccountRules::IsPermanentAndHeld(working, offer->_obtain, now)) return refuse();

    AccountChange change;
    change.accountId = account->id;
    // The lowered balance travels in the same change as the goods, so neither is stored without
    // the other.
    change.ccy = working.ccy;
    AccountRules::GrantObtain(working, change, offer->_obtain, now);
    if (CommitChange(*account, working, change) != MasterStore::CommitResult::Ok) return refuse();
    PushChange(account->id, change);
    Send(conn, MasterMessages::Result(TCMMsgId::BUY_SHOP_ITEM_RES, true));
}

// Runs a command item's effect and takes one use of it. ResetStats is looked for first, so an item
// having both effects only resets.
void MasterService::HandleUseItem(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadUseItem(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::USE_ITEM);
        return;
    }
    AccountRecord* account = SessionAccount(conn);
    if (!account) return;
    auto refuse = [&](TeskSid sid) { Send(conn, MasterMessages::MsgResFail(TCMMsgId::USE_ITEM, Sid(sid))); };
    if (account->name.empty()) return refuse(TeskSid::Error);
    const int64_t now = Now();
    auto held = account->items.find(req->itemId);
    if (held == account->items.end() || !held->second._unit.CheckValid(now)) return refuse(TeskSid::Error);
    // The cast gives null for every other kind of item, and those cannot be used through this
    // request.
    const auto command = std::dynamic_pointer_cast<const CommandItem>(held->second._item);
    if (!command) return refuse(TeskSid::Error);

    AccountRecord working = *account;
    AccountChange change;
    change.accountId = account->id;
    if (command->_effect.IsEffect(EffectId::ResetStats)) {
        working.stats = _catalogue->defaults.stats;
        change.stats = working.stats;
    } else if (command->_effect.IsEffect(EffectId::ChangeName)) {
        const std::string name(TeskValidate::TrimWhiteSpace(TeskJson::GetString(req->data, "name")));
        // The same rules as for SET_NAME. Returning here leaves the item unspent, since the use is
        // only taken further down.
        if (const int32_t refusal = CheckName(name)) {
            Send(conn, MasterMessages::MsgResFail(TCMMsgId::USE_ITEM, refusal));
            return;
        }
        working.name = name;
        change.name = name;
    } else {
        return refuse(TeskSid::Error);
    }
    // Effect and spent use share one change, so a name that turns out to be taken at the commit
    // does not cost the item.
    ChaItem& used = working.items[req->itemId];
    used._unit.DecreaseUnit(1);
    change.items[req->itemId] = used;

    switch (CommitChange(*account, working, change)) {
        case MasterStore::CommitResult::Ok:
            break;
        case MasterStore::CommitResult::NameTaken:
            return refuse(TeskSid::NameUsed);
        case MasterStore::CommitResult::Failed:
            return refuse(TeskSid::Error);
    }
    // The client gets the new name or statistics and the remaining uses before the confirmation.
    PushChange(account->id, change);
    Send(conn, MasterMessages::MsgResOk(TCMMsgId::USE_ITEM));
}
