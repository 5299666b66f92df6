/*
 * Turns the catalogue's defaults into a new account record, and lays a set of changes over an
 * account already in memory; storing either result is left to the caller.
 */
#include "server/master/account/AccountRecord.h"

#include "server/master/catalogue/MasterCatalogue.h"

AccountRecord AccountRecord::CreateNew(const MasterCatalogue& catalogue, UserType type, int32_t today) {
    const auto& def = catalogue.defaults;
    AccountRecord account;
    account.type = type;
    account.name = def.name;
    account.ccy = def.ccy;
    account.stats = def.stats;
    // The default lists become maps keyed by id here, so of two entries with the same id the later
    // one stays.
    for (const auto& effect : def.effects) account.effects[effect._id] = effect;
    for (const auto& item : def.items) account.items[item.GetId()] = item;
    for (const auto& skill : def.skills) account.skills[skill.GetId()] = skill;
    for (const auto& quest : def.quests) account.quests[quest.GetId()] = quest;
    account.lastResetDay = today;
    account.lastOnlineDay = 0;
    account.matchCoinsLeft = def.matchCoinsPerDay;
    return account;
}

void AccountChange::ApplyTo(AccountRecord& account) const {
    if (name) account.name = *name;
    if (ccy) account.ccy = *ccy;
    if (stats) account.stats = *stats;
    // A listed holding replaces the whole entry of its id and the others stay, so a change can add
    // or overwrite a holding but not remove one.
    for (const auto& [id, item] : items) account.items[id] = item;
    for (const auto& [id, effect] : effects) account.effects[id] = effect;
    for (const auto& [id, skill] : skills) account.skills[id] = skill;
    for (const auto& [id, quest] : quests) account.quests[id] = quest;
    if (lastResetDay) account.lastResetDay = *lastResetDay;
    if (lastOnlineDay) account.lastOnlineDay = *lastOnlineDay;
    if (matchCoinsLeft) account.matchCoinsLeft = *matchCoinsLeft;
    if (banEndTick) account.banEndTick = *banEndTick;
}
