#include "play/panels/SettingsUI.h"

#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/control/Toggle.h"
#include "ui/audio/AudioManager.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

namespace {

constexpr const char* kRows = "Dialog/ContentPanel/";

void ShowAt(GameObject& root, const std::string& path, bool isShow) {
    if (GameObject* object = root.Find(path)) object->SetActive(isShow);
}

}  // namespace

void SettingsUI::Init(SettingsData& settingsData, bool isLobby, bool isViewer, Actions actions) {
    _settingsData = &settingsData;
    _actions = std::move(actions);
    Transform& tf = GetTransform();
    GameObject& root = GetGameObject();
    const std::string rows = kRows;
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_SETTINGS");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt", [this] { OnClose(); }, "");
    TeskUui::InitText(tf, rows + "MusicRow/Label", "SID_MUSIC");
    TeskUui::InitText(tf, rows + "SoundRow/Label", "SID_SOUND");
    TeskUui::InitText(tf, rows + "ConfirmMoveRow/Label", "SID_CONFIRM_MOVE");
    TeskUui::InitText(tf, rows + "LangRow/Label", "SID_LANG");
    _bgmToggle = TeskUui::InitToggle(tf, rows + "MusicRow/Toggle", [this](bool isOn) {
        if (AudioManager* audio = AudioManager::Instance())
            audio->SetIsBgmOn(isOn);
        else if (_settingsData)
            _settingsData->_isBgmOn = isOn;
    });
    _sfxToggle = TeskUui::InitToggle(tf, rows + "SoundRow/Toggle", [this](bool isOn) {
        if (AudioManager* audio = AudioManager::Instance())
            audio->SetIsSfxOn(isOn);
        else if (_settingsData)
            _settingsData->_isSfxOn = isOn;
    });
    _confirmMoveToggle = TeskUui::InitToggle(tf, rows + "ConfirmMoveRow/Toggle", [this](bool isOn) {
        if (_settingsData) _settingsData->_isConfirmMove = isOn;
    });
    if (GameObject* slider = root.Find(rows + "MusicRow/Slider")) _bgmSlider = slider->GetComponent<Slider>();
    if (GameObject* slider = root.Find(rows + "SoundRow/Slider")) _sfxSlider = slider->GetComponent<Slider>();
    if (Slider* slider = _bgmSlider.Get()) {
        slider->OnValueChanged().Add([this](float volume) {
            if (AudioManager* audio = AudioManager::Instance())
                audio->SetBgmVol(volume);
            else if (_settingsData)
                _settingsData->_bgmVol = volume;
        });
    }
    if (Slider* slider = _sfxSlider.Get()) {
        slider->OnValueChanged().Add([this](float volume) {
            if (AudioManager* audio = AudioManager::Instance())
                audio->SetSfxVol(volume);
            else if (_settingsData)
                _settingsData->_sfxVol = volume;
        });
    }
    TeskUui::InitButton(
        tf, rows + "LogoutBt",
        [this] {
            if (_actions.onLogOut) _actions.onLogOut();
        },
        "SID_LOGOUT");
    TeskUui::InitButton(
        tf, rows + "HelpBt",
        [this] {
            if (_actions.onHelp) _actions.onHelp();
        },
        "SID_HELP");
    // Outside the lobby there is no language row, logout or help; the
    // confirm-move row moves up into the language row's place.
    if (!isLobby) {
        ShowAt(root, rows + "LangRow", false);
        ShowAt(root, rows + "LogoutBt", false);
        ShowAt(root, rows + "HelpBt", false);
        if (GameObject* row = root.Find(rows + "ConfirmMoveRow"))
            TeskUui::MoveUiRect(row->GetTransform(), 0, 60);
    }
    if (isViewer) ShowAt(root, rows + "ConfirmMoveRow", false);
    root.SetActive(false);
    UpdateUI();
}

void SettingsUI::UpdateUI() {
    if (!_settingsData) return;
    if (Toggle* toggle = _bgmToggle.Get()) toggle->SetIsOnWithoutNotify(_settingsData->_isBgmOn);
    if (Toggle* toggle = _sfxToggle.Get()) toggle->SetIsOnWithoutNotify(_settingsData->_isSfxOn);
    if (Toggle* toggle = _confirmMoveToggle.Get())
        toggle->SetIsOnWithoutNotify(_settingsData->_isConfirmMove);
    if (Slider* slider = _bgmSlider.Get()) slider->SetValueWithoutNotify(_settingsData->_bgmVol);
    if (Slider* slider = _sfxSlider.Get()) slider->SetValueWithoutNotify(_settingsData->_sfxVol);
}

void SettingsUI::ShowUI(bool isShow) {
    if (isShow) UpdateUI();
    GetGameObject().SetActive(isShow);
    if (isShow) TeskUui::ClearUiFocus(GetEngine());
}

void SettingsUI::OnClose() {
    if (_settingsData) _settingsData->SaveToPrefs();
    GetGameObject().SetActive(false);
    if (_actions.onClose) _actions.onClose();
}

bool SettingsUI::IsShown() const {
    return GetGameObject().IsActiveSelf();
}
