#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "data/items/ChaItem.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientChaRelation.h"
#include "data/player/PlayerEnums.h"
#include "data/player/PlayerMatchData.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/units/ChaEffect.h"
#include "data/units/Currency.h"
#include "framework/util/TeskClock.h"

// The logged-in player as the client holds it. The player's records are held
// by value; the catalogue records they point at are shared.
class ClientPlayerData {
public:
    // The recent matches kept in _matchDatas.
    static constexpr size_t MAX_MATCH_DATAS = 5;

    // The session token given by the master server, presented to the host server.
    std::string _gameToken;
    uint32_t _id = 0;
    UserType _type = UserType::None;
    // The status this client last reported.
    ActiveStatus _status = ActiveStatus::None;
    std::string _name;
    ChaStats _stats;
    Currency _ccy;
    ChaEffectDic _chaEffDic;
    ChaItemDic _chaItemDic;
    ChaSkillDic _chaSkillDic;
    ChaQuestDic _chaQuestDic;
    ChaRelaDic _chaRelaDic;
    // The most recent matches, oldest first; at most MAX_MATCH_DATAS.
    std::deque<PlayerMatchData> _matchDatas;

    void Clear();
    // Wins plus losses plus draws.
    int32_t GetTotalPlay() const { return _stats.GetTotalPlay(); }

    // Appends a finished match, dropping the oldest beyond MAX_MATCH_DATAS.
    void AddPlayerMatchData(const PlayerMatchData& matchData);

    // Whether the player holds a valid effect with that id; an expired one is
    // removed.
    bool HasChaEffect(uint32_t id, const TeskClock& clock = TeskSystemClock::Instance());
    bool HasChaEffect(EffectId id, const TeskClock& clock = TeskSystemClock::Instance()) {
        return HasChaEffect(static_cast<uint32_t>(id), clock);
    }

    // The player's item with that id (null when not held) and whether its
    // unit is valid now.
    bool CanUseItem(uint32_t itemId, const ChaItem*& chaItem,
                    const TeskClock& clock = TeskSystemClock::Instance()) const;
};
