/*
 * Keeps the client's own record of the player: it caps the recent matches and checks held effects
 * and items against a clock.
 */
#include "data/player/ClientPlayerData.h"

void ClientPlayerData::Clear() {
    *this = ClientPlayerData();
}

void ClientPlayerData::AddPlayerMatchData(const PlayerMatchData& matchData) {
    _matchDatas.push_back(matchData);
    while (_matchDatas.size() > MAX_MATCH_DATAS) _matchDatas.pop_front();
}

bool ClientPlayerData::HasChaEffect(uint32_t id, const TeskClock& clock) {
    const auto it = _chaEffDic.find(id);
    if (it == _chaEffDic.end()) return false;
    if (it->second._unit.CheckValid(clock)) return true;
    _chaEffDic.erase(it);
    return false;
}

// chaItem is set even when the result is false, so a caller can tell an expired item from one not
// held.
bool ClientPlayerData::CanUseItem(uint32_t itemId, const ChaItem*& chaItem, const TeskClock& clock) const {
    const auto it = _chaItemDic.find(itemId);
    chaItem = it == _chaItemDic.end() ? nullptr : &it->second;
    return chaItem && chaItem->_unit.CheckValid(clock);
}
