#pragma once

#include <cstdint>
#include <string>

#include "data/units/Currency.h"
#include "home/reward/RewardAdButton.h"
#include "platform/engine/object/TrackedObject.h"

class ClientManager;
class HomeScene;
namespace platform {
class GameObject;
class Text;
}  // namespace platform

// The home scene's main panel: the player's name, points and match counts,
// coins and gems with the gain notice, the down-time and server-message
// banners, the coin-video button, the menu and the play buttons.
class HomeUI {
public:
    static constexpr int64_t UPDATE_TIME_INTERVAL = 60000;
    static constexpr int64_t GAIN_SHOW_MS = 2000;
    static constexpr int64_t TOAST_SHOW_MS = 2000;

    void Init(platform::GameObject& root, HomeScene& scene, ClientManager& manager);
    void UpdateUI();
    void UpdatePlayerPanel();
    void UpdatePoint();
    void UpdateCcy(const Currency& prevCcy);
    void UpdateDownTime();
    void UpdateSrvMsg();
    void UpdateCoinVideoBt();
    void OnChaSkillUpdate() { UpdateCoinVideoBt(); }
    void ShowFriendNotify(bool isShow);
    void ShowToast(const std::string& text);
    void InternalUpdate(int64_t appTimeMs);

    RewardAdButton& GetRewardAdButton() { return _rewardAdBt; }

private:
    void SetText(const char* path, const std::string& text);
    void SetActive(const char* path, bool isActive);

    HomeScene* _scene = nullptr;
    ClientManager* _cliMgr = nullptr;
    platform::ObjectRef<platform::GameObject> _root;
    RewardAdButton _rewardAdBt;
    int64_t _gainHideAt = -1;
    int64_t _toastHideAt = -1;
    int64_t _nextDownTimeUpdate = -1;
};
