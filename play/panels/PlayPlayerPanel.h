#pragma once

#include <functional>

#include "data/player/ClientPlayPlayerData.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "play/panels/ProfileDlg.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

// One player's panel of the match: name, clock, draw count, check mark and
// the pulsing border while it is that player's turn. A press opens the
// player's profile, unless the client plays without its servers.
class PlayPlayerPanel : public platform::Component {
public:
    // `canvas` holds the profile dialog.
    void Init(const ClientPlayPlayerData& playPlayerData, platform::GameObject& canvas, bool isOfflineMode);
    void SetTime(int64_t timeMs);
    void SetIsPlayTurn(bool isPlayTurn);
    bool IsPlayTurn() const { return _isPlayTurn; }
    void ShowChecked(bool isShow);
    void ShowCount(bool isShow);
    void SetCountText(int32_t number, int32_t limit);
    const ClientPlayPlayerData& GetPlayPlayerData() const { return _playPlayerData; }
    ProfileDlg& GetProfileDlg() { return _profileDlg; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    platform::ObjectRef<platform::Text> _timeTxt;
    platform::ObjectRef<platform::Text> _countTxt;
    platform::ObjectRef<platform::Text> _checkedTxt;
    platform::ObjectRef<platform::Text> _nameTxt;
    platform::ObjectRef<platform::Image> _borderImg;
    ClientPlayPlayerData _playPlayerData;
    ProfileDlg _profileDlg;
    bool _isPlayTurn = false;
    bool _isOfflineMode = false;
    bool _isInit = false;
};
