#pragma once

#include <cstdint>
#include <optional>

#include "client/session/ClientSessionEnums.h"
#include "data/quests/ChaSkill.h"
#include "platform/engine/object/TrackedObject.h"

class AdsManager;
class ClientManager;
namespace platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace platform

// The coin-video button of the main panel, bound to the player's held
// CoinVideo skill: its cooldown, and a rewarded advertisement after which
// the server grants the skill's coins.
class RewardAdButton {
public:
    static constexpr int64_t UPDATE_INTERVAL = 1000;
    static constexpr int64_t LOADAD_TIMEOUT = 10000;

    void Attach(platform::GameObject& root, ClientManager& manager);
    void SetChaSkill(const ChaSkill* chaSkill);
    void OnClick();
    void ShowRewardAd();
    void OnViewAdFin(TeskAdType adType, TeskAdId adId);
    void SetEnable(bool isEnable);
    void SetCdTime(int64_t endCdTick);
    void CalcIsReady();
    void UpdateCdTime();
    void StopCdTime();
    // Per frame with the application time; acts at most once a second.
    bool InternalUpdate(int64_t appTimeMs);

    bool IsReady() const { return _isReady; }
    bool IsEnabled() const { return _isEnabled; }
    bool IsWaitingForAd() const { return _loadAdTimeout >= 0; }

private:
    void ShowFail();

    ClientManager* _cliMgr = nullptr;
    platform::ObjectRef<platform::GameObject> _root;
    platform::ObjectRef<platform::Button> _button;
    platform::ObjectRef<platform::Image> _image;
    platform::ObjectRef<platform::Text> _timeTxt;
    platform::ObjectRef<platform::Text> _testTxt;
    std::optional<ChaSkill> _chaSkill;
    bool _isReady = false;
    bool _isEnabled = false;
    int64_t _endCdTick = -1;
    int64_t _lastTime = 0;
    int64_t _loadAdTimeout = -1;
};
