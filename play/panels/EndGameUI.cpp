/*
 * Init finds the result panel, its texts and the button bar and stores references to them;
 * SetResult, SetDescTxt and SetReward then fill them in. Init must run first, because every other
 * method works through those references and skips a step whose reference is null. The result panel
 * and the button bar are separate objects, so closing the panel leaves the buttons on screen.
 * While the bar is active, Update pulses the border of the home button.
 */
#include "play/panels/EndGameUI.h"

#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "play/panels/PanelBind.h"
#include "play/panels/PlayPanelText.h"
#include "ui/audio/AudioManager.h"

using namespace platform;

namespace {

void ShowObject(const ObjectRef<Text>& text, bool isShow) {
    if (Text* shown = text.Get()) shown->GetGameObject().SetActive(isShow);
}

}  // namespace

void EndGameUI::Init(Actions actions, bool isOfflineMode) {
    GameObject& root = GetGameObject();
    _endGamePanelTf = BindObject(root, "EndGamePanel");
    _btPanel = BindObject(root, "BtPanel");
    _winTxt = PanelBind::Text(root, "EndGamePanel/Result/WinTxt", "SID_WIN");
    _loseTxt = PanelBind::Text(root, "EndGamePanel/Result/LoseTxt", "SID_LOSE");
    _drawTxt = PanelBind::Text(root, "EndGamePanel/Result/DrawTxt", "SID_DRAW");
    _descTxt = PanelBind::Text(root, "EndGamePanel/DescTxt", "");
    _pointTxt = PanelBind::Text(root, "EndGamePanel/Reward/PointTxt", "");
    _coinTxt = PanelBind::Text(root, "EndGamePanel/Reward/CoinTxt", "");
    PanelBind::Button(
        root, "EndGamePanel/CloseBt",
        [this] {
            // The panel is looked up when the button is pressed, not captured, so a press after
            // the object has gone does nothing.
            if (GameObject* panel = _endGamePanelTf.Get()) panel->SetActive(false);
        },
        "");
    PanelBind::Button(root, "BtPanel/HomeBt", std::move(actions.onHome), "SID_HOME");
    _rematchBt = PanelBind::Button(root, "BtPanel/RematchBt", std::move(actions.onRematch), "SID_REMATCH");
    // Taken out of `actions` because the click handler outlives this call and needs its own copy
    // of the callback.
    auto onReport = std::move(actions.onReport);
    _reportBt = PanelBind::Button(
        root, "BtPanel/ReportBt",
        [this, onReport] {
            if (onReport) onReport();
            // The button hides itself after a press, so the report can't be repeated until
            // ShowRematchAndReport(true) brings it back. It goes through _reportBt because the
            // button pointer isn't known yet when the lambda is built.
            if (Button* report = _reportBt.Get()) report->GetGameObject().SetActive(false);
        },
        "SID_REPORT");
    _homeBorderImg = Bind<Image>(root, "BtPanel/HomeBt/Border");
    if (isOfflineMode) {
        if (Button* report = _reportBt.Get()) report->GetGameObject().SetActive(false);
    }
    // Everything starts hidden; SetResult is what brings the panel and the bar back.
    Hide();
}

void EndGameUI::SetResult(ThaiChessPlaySide playerPlaySide, ThaiChessPlaySide winPlaySide) {
    if (GameObject* panel = _endGamePanelTf.Get()) panel->SetActive(true);
    if (GameObject* buttons = _btPanel.Get()) buttons->SetActive(true);
    // A winner of None means a draw. It is decided before the win, so a player side that is itself
    // None gets the draw text and not the win text.
    const bool isDraw = winPlaySide == ThaiChessPlaySide::None;
    const bool isWin = !isDraw && winPlaySide == playerPlaySide;
    ShowObject(_drawTxt, isDraw);
    ShowObject(_winTxt, isWin);
    // Exactly one of the three flags is true, so texts left over from an earlier result are
    // switched off here.
    ShowObject(_loseTxt, !isDraw && !isWin);
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->StopBgm();
        audio->PlaySfx(isDraw ? "Audio/SFX_Success_02" : isWin ? "Audio/SFX_Win" : "Audio/SFX_GameOver");
    }
}

void EndGameUI::SetDescTxt(const std::string& desc) {
    if (Text* text = _descTxt.Get()) text->SetText(desc);
}

void EndGameUI::SetReward(int64_t point, int64_t coin) {
    if (Text* text = _pointTxt.Get()) {
        text->SetText(PlayPanelText::FormatChange(TeskLang::Translate("SID_POINT"), point));
        // A change of zero hides its line, and a later nonzero change shows it again. With point 3
        // and coin 0, the point line ends in "+3" and the coin line is hidden.
        text->GetGameObject().SetActive(point != 0);
    }
    if (Text* text = _coinTxt.Get()) {
        text->SetText(PlayPanelText::FormatChange(TeskLang::Translate("SID_COIN"), coin));
        text->GetGameObject().SetActive(coin != 0);
    }
}

void EndGameUI::ShowRematchAndReport(bool isShow) {
    if (Button* rematch = _rematchBt.Get()) rematch->GetGameObject().SetActive(isShow);
    if (Button* report = _reportBt.Get()) report->GetGameObject().SetActive(isShow);
}

void EndGameUI::Hide() {
    if (GameObject* panel = _endGamePanelTf.Get()) panel->SetActive(false);
    if (GameObject* buttons = _btPanel.Get()) buttons->SetActive(false);
}

bool EndGameUI::IsPanelShown() const {
    const GameObject* panel = _endGamePanelTf.Get();
    // Checks the whole hierarchy, so the answer is also false when the panel is active but one of
    // its parents is not.
    return panel && panel->IsActiveInHierarchy();
}

void EndGameUI::Update() {
    const GameObject* buttons = _btPanel.Get();
    Image* border = _homeBorderImg.Get();
    if (!buttons || !border || !buttons->IsActiveInHierarchy()) return;
    Color color = border->GetColor();
    // Only the alpha is replaced, so the border keeps its colour. At 2.5 s of engine time it is
    // 0.5, and at 3 s it is 1.
    color.a = PlayPanelText::PingPong(GetEngine().GetTime().GetTime());
    border->SetColor(color);
}
