#pragma once

#include <functional>
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "rules/ThaiChessEnums.h"

class Button;
class Image;
class Text;

// The end of a match: win, lose or draw with the reason and the reward,
// and the buttons to go home, ask for a rematch or report the opponent.
class EndGameUI : public Component {
public:
    struct Actions {
        std::function<void()> onHome;
        std::function<void()> onRematch;
        std::function<void()> onReport;
    };

    void Init(Actions actions, bool isOfflineMode);
    // Shows the panel with the result seen from `playerPlaySide`, and plays
    // its sound after stopping the music.
    void SetResult(ThaiChessPlaySide playerPlaySide, ThaiChessPlaySide winPlaySide);
    void SetDescTxt(const std::string& desc);
    void SetReward(int64_t point, int64_t coin);
    void ShowRematchAndReport(bool isShow);
    void Hide();
    bool IsPanelShown() const;

protected:
    void Update() override;

private:
    ObjectRef<GameObject> _endGamePanelTf;
    ObjectRef<GameObject> _btPanel;
    ObjectRef<Text> _winTxt;
    ObjectRef<Text> _loseTxt;
    ObjectRef<Text> _drawTxt;
    ObjectRef<Text> _descTxt;
    ObjectRef<Text> _pointTxt;
    ObjectRef<Text> _coinTxt;
    ObjectRef<Image> _homeBorderImg;
    ObjectRef<Button> _reportBt;
    ObjectRef<Button> _rematchBt;
};
