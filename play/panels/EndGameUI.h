#pragma once

#include <functional>
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "rules/ThaiChessEnums.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

// The end of a match: win, lose or draw with the reason and the reward,
// and the buttons to go home, ask for a rematch or report the opponent.
class EndGameUI : public platform::Component {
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
    platform::ObjectRef<platform::GameObject> _endGamePanelTf;
    platform::ObjectRef<platform::GameObject> _btPanel;
    platform::ObjectRef<platform::Text> _winTxt;
    platform::ObjectRef<platform::Text> _loseTxt;
    platform::ObjectRef<platform::Text> _drawTxt;
    platform::ObjectRef<platform::Text> _descTxt;
    platform::ObjectRef<platform::Text> _pointTxt;
    platform::ObjectRef<platform::Text> _coinTxt;
    platform::ObjectRef<platform::Image> _homeBorderImg;
    platform::ObjectRef<platform::Button> _reportBt;
    platform::ObjectRef<platform::Button> _rematchBt;
};
