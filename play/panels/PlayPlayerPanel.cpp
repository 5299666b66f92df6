/*
 * Shows one player's state during a match and owns the profile dialog that a press on the panel
 * opens. Init may run again for a new game: it rebinds the texts and replaces the data, but keeps
 * the dialog and the press handler. SetIsPlayTurn sets the flag that Update reads to pulse the
 * border, and the other setters write straight to their bound controls. OnDestroy takes the dialog
 * down, as it lives under the canvas and not under this panel.
 */
#include "play/panels/PlayPlayerPanel.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "play/panels/PanelBind.h"
#include "play/panels/PlayPanelText.h"

using namespace platform;

void PlayPlayerPanel::Init(const ClientPlayPlayerData& playPlayerData, GameObject& canvas,
                           bool isOfflineMode) {
    _playPlayerData = playPlayerData;
    GameObject& root = GetGameObject();
    _timeTxt = PanelBind::Text(root, "Body/Notify/TimeTxt", "");
    _countTxt = PanelBind::Text(root, "Body/Notify/CountTxt", "");
    _checkedTxt = PanelBind::Text(root, "Body/CheckedTxt", "SID_CHECKED");
    _nameTxt = PanelBind::Text(root, "Body/NameTxt", "");
    if (Text* name = _nameTxt.Get()) name->SetText(_playPlayerData._name);
    _borderImg = Bind<Image>(root, "Border");
    ShowCount(false);
    ShowChecked(false);
    _isOfflineMode = isOfflineMode;
    // The dialog is created only when there is none yet; on later calls just its texts are
    // refreshed below.
    if (!_profileDlg.GetGameObject()) _profileDlg.Init(canvas, {});
    _profileDlg.UpdateUI(_playPlayerData._name, _playPlayerData._stats);
    // A new game gives the panel new data, not a second press handler.
    if (_isInit) return;
    _isInit = true;
    if (Button* button = GetComponent<Button>()) {
        button->OnClick().Add([this] {
            // The mode is read at press time, so the single handler follows the value given to the
            // latest Init.
            if (!_isOfflineMode) _profileDlg.ShowDlg(true);
        });
    }
}

void PlayPlayerPanel::OnDestroy() {
    _profileDlg.InternalDestroy();
}

void PlayPlayerPanel::SetTime(int64_t timeMs) {
    if (Text* text = _timeTxt.Get()) text->SetText(PlayPanelText::FormatClock(timeMs));
}

void PlayPlayerPanel::SetIsPlayTurn(bool isPlayTurn) {
    _isPlayTurn = isPlayTurn;
    if (!isPlayTurn) {
        if (Image* border = _borderImg.Get()) {
            Color color = border->GetColor();
            // Update stops touching the border once the turn ends, which would leave it at
            // whatever alpha the pulse had reached, so full opacity is restored here.
            color.a = 1.0f;
            border->SetColor(color);
        }
    }
}

void PlayPlayerPanel::ShowChecked(bool isShow) {
    if (Text* text = _checkedTxt.Get()) text->GetGameObject().SetActive(isShow);
}

void PlayPlayerPanel::ShowCount(bool isShow) {
    if (Text* text = _countTxt.Get()) text->GetGameObject().SetActive(isShow);
}

void PlayPlayerPanel::SetCountText(int32_t number, int32_t limit) {
    if (Text* text = _countTxt.Get()) text->SetText(PlayPanelText::FormatCount(number, limit));
}

void PlayPlayerPanel::Update() {
    if (!_isPlayTurn) return;
    if (Image* border = _borderImg.Get()) {
        Color color = border->GetColor();
        color.a = PlayPanelText::PingPong(GetEngine().GetTime().GetTime());
        border->SetColor(color);
    }
}
