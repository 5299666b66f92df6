#pragma once

#include <functional>

#include "data/player/ClientPlayPlayerData.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "play/panels/ProfileDlg.h"

class Image;
class Text;

// One player's panel of the match: name, clock, draw count, check mark and
// the pulsing border while it is that player's turn. A press opens the
// player's profile, unless the client plays without its servers.
class PlayPlayerPanel : public Component {
public:
    // `canvas` holds the profile dialog.
    void Init(const ClientPlayPlayerData& playPlayerData, GameObject& canvas, bool isOfflineMode);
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
    ObjectRef<Text> _timeTxt;
    ObjectRef<Text> _countTxt;
    ObjectRef<Text> _checkedTxt;
    ObjectRef<Text> _nameTxt;
    ObjectRef<Image> _borderImg;
    ClientPlayPlayerData _playPlayerData;
    ProfileDlg _profileDlg;
    bool _isPlayTurn = false;
    bool _isOfflineMode = false;
    bool _isInit = false;
};
