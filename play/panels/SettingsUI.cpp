/*
 * Connects the settings panel's controls to a SettingsData. Init binds controls and handlers,
 * UpdateUI copies the stored values into the controls, and the handlers carry user changes back,
 * through AudioManager or the owning ClientManager where there is one. Changes are written to the
 * preferences when the panel closes or a new language is confirmed. A language change is the one
 * setting that asks first, so its dropdown has to be put back when the answer is no or the
 * question cannot be shown.
 */
#include "play/panels/SettingsUI.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/control/Toggle.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/audio/AudioManager.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

namespace {

constexpr const char* kRows = "Dialog/ContentPanel/";
// The language row's height: the rows below it move up by this much when it
// is hidden, and the dialog loses it and the button strip.
constexpr float kRowStep = 60;
constexpr float kButtonStrip = 88;

void SetText(GameObject& root, const std::string& path, const char* sid) {
    if (Text* text = Bind<Text>(root, path)) text->SetText(TeskLang::Translate(sid));
}

void ShowAt(GameObject& root, const std::string& path, bool isShow) {
    if (GameObject* object = BindObject(root, path)) object->SetActive(isShow);
}

void FillDropdown(Dropdown* dd, const std::vector<std::string>& texts) {
    if (!dd) return;
    // Clearing the options would lose the selection, so the index is carried over the refill. That
    // works because a refill changes the texts, not their order.
    const int value = dd->GetValue();
    dd->ClearOptions();
    dd->AddOptions(texts);
    dd->SetValueWithoutNotify(value);
}

}  // namespace

// The search starts at 1 because entry 0 is the default and doubles as the result for unknown
// rates: 60 gives 2, while 45 matches nothing and gives 0.
int SettingsUI::FrameRateToDdIndex(int32_t frameRate) {
    for (int i = 1; i < static_cast<int>(std::size(kFrameRates)); ++i) {
        if (kFrameRates[i] == frameRate) return i;
    }
    return 0;
}

int32_t SettingsUI::DdIndexToFrameRate(int ddIndex) {
    if (ddIndex < 0 || ddIndex >= static_cast<int>(std::size(kFrameRates))) return 0;
    return kFrameRates[ddIndex];
}

std::vector<std::string> SettingsUI::LanguageCaptions() {
    // The table's languages are the indices whose code is a name, not the
    // decimal text GetLang gives for an index that names none.
    std::vector<std::string> captions;
    for (int32_t i = 0;; ++i) {
        std::string code = TeskLang::GetLang(i);
        // With three languages, GetLang(3) returns "3", equal to the index as text, and the loop
        // stops there with captions for 0 to 2.
        if (code == std::to_string(i)) break;
        // Translation keys carry the code in capitals, so a code "en" is looked up as
        // "SID_LANG_NAME_EN".
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const std::string caption = TeskLang::Translate("SID_LANG_NAME_" + code);
        // A missing caption is replaced by the code, not skipped: a caption's position must stay
        // equal to its language index, which is what the dropdown reports.
        captions.push_back(caption.empty() ? TeskLang::GetLang(i) : caption);
    }
    return captions;
}

void SettingsUI::Init(SettingsData& settingsData, TCScene scene, bool isViewer, Actions actions) {
    Init(settingsData, scene == TCScene::Home, isViewer, std::move(actions));
}

// Call it once per panel. A second call would add every handler again and, outside the lobby, move
// the row and shrink the dialog a second time.
void SettingsUI::Init(SettingsData& settingsData, bool isLobby, bool isViewer, Actions actions) {
    _settingsData = &settingsData;
    _actions = std::move(actions);
    _isLobby = isLobby;
    GameObject& root = GetGameObject();
    const std::string rows = kRows;
    if (Button* close = Bind<Button>(root, "Dialog/CloseBt")) close->OnClick().Add([this] { OnClose(); });

    _bgmToggle = Bind<Toggle>(root, rows + "MusicRow/Toggle");
    _sfxToggle = Bind<Toggle>(root, rows + "SoundRow/Toggle");
    _confirmMoveToggle = Bind<Toggle>(root, rows + "ConfirmMoveRow/Toggle");
    _bgmSlider = Bind<Slider>(root, rows + "MusicRow/Slider");
    _sfxSlider = Bind<Slider>(root, rows + "SoundRow/Slider");
    _graphicsDd = Bind<Dropdown>(root, rows + "GraphicsRow/Dropdown");
    _frameRateDd = Bind<Dropdown>(root, rows + "FrameRateRow/Dropdown");
    _langDd = Bind<Dropdown>(root, rows + "LangRow/Dropdown");
    // Handlers may be attached before the controls have their values, because UpdateUI at the end
    // sets them without notifying.
    if (Toggle* toggle = _bgmToggle.Get())
        toggle->OnValueChanged().Add([this](bool on) { OnBgmToggleChange(on); });
    if (Toggle* toggle = _sfxToggle.Get())
        toggle->OnValueChanged().Add([this](bool on) { OnSfxToggleChange(on); });
    if (Toggle* toggle = _confirmMoveToggle.Get())
        toggle->OnValueChanged().Add([this](bool on) { OnConfirmMoveToggleChange(on); });
    if (Slider* slider = _bgmSlider.Get())
        slider->OnValueChanged().Add([this](float v) { OnBgmSliderChange(v); });
    if (Slider* slider = _sfxSlider.Get())
        slider->OnValueChanged().Add([this](float v) { OnSfxSliderChange(v); });
    Transform& tf = GetTransform();
    for (const char* row : {"GraphicsRow/Dropdown", "FrameRateRow/Dropdown", "LangRow/Dropdown"})
        TeskUui::InitDropdown(tf, rows + row);
    if (Dropdown* dd = _graphicsDd.Get()) dd->OnValueChanged().Add([this](int i) { OnGraphicsChange(i); });
    if (Dropdown* dd = _frameRateDd.Get()) dd->OnValueChanged().Add([this](int i) { OnFrameRateChange(i); });
    if (Dropdown* dd = _langDd.Get()) dd->OnValueChanged().Add([this](int i) { OnLangChange(i); });
    if (Button* logout = Bind<Button>(root, rows + "LogoutBt")) logout->OnClick().Add([this] { OnLogout(); });
    if (Button* help = Bind<Button>(root, rows + "HelpBt")) help->OnClick().Add([this] { OnHelp(); });

    // Outside the lobby there is no language row, logout or help: the
    // confirm-move row moves up into the language row's place and the dialog
    // loses the space.
    if (!isLobby) {
        ShowAt(root, rows + "LangRow", false);
        ShowAt(root, rows + "LogoutBt", false);
        ShowAt(root, rows + "HelpBt", false);
        if (GameObject* row = BindObject(root, rows + "ConfirmMoveRow"))
            TeskUui::MoveUiRect(row->GetTransform(), 0, kRowStep);
        if (auto* dialog = Bind<RectTransform>(root, "Dialog")) {
            Vector2 size = dialog->GetSizeDelta();
            // Takes 60 + 88 = 148 units off the dialog's height.
            size.y -= kRowStep + kButtonStrip;
            dialog->SetSizeDelta(size);
        }
    }
    // A viewer makes no moves, so there is nothing to confirm.
    if (isViewer) ShowAt(root, rows + "ConfirmMoveRow", false);
    // The panel starts hidden; ShowUI opens it.
    root.SetActive(false);
    UpdateUI();
}

// Runs on every UpdateUI because the option texts depend on the language. The frame-rate list
// becomes the translated default followed by "30" and "60", in the order of kFrameRates, which the
// index conversions rely on.
void SettingsUI::FillLists() {
    std::vector<std::string> graphics;
    for (const char* sid : kGraphicsSids) graphics.push_back(TeskLang::Translate(sid));
    FillDropdown(_graphicsDd.Get(), graphics);
    std::vector<std::string> frameRates{TeskLang::Translate("SID_DEFAULT")};
    for (size_t i = 1; i < std::size(kFrameRates); ++i) frameRates.push_back(std::to_string(kFrameRates[i]));
    FillDropdown(_frameRateDd.Get(), frameRates);
    FillDropdown(_langDd.Get(), LanguageCaptions());
}

// Does nothing before Init has stored the settings. Labels of rows hidden for this form are
// written too, which does no harm.
void SettingsUI::UpdateUI() {
    if (!_settingsData) return;
    GameObject& root = GetGameObject();
    const std::string rows = kRows;
    SetText(root, "Dialog/TitlePanel/Title/Text", "SID_SETTINGS");
    SetText(root, rows + "MusicRow/Label", "SID_MUSIC");
    SetText(root, rows + "SoundRow/Label", "SID_SOUND");
    SetText(root, rows + "GraphicsRow/Label", "SID_GRAPHICS");
    SetText(root, rows + "FrameRateRow/Label", "SID_FRAMERATE");
    SetText(root, rows + "LangRow/Label", "SID_LANG");
    SetText(root, rows + "ConfirmMoveRow/Label", "SID_CONFIRM_MOVE");
    SetText(root, rows + "LogoutBt/Text", "SID_LOGOUT");
    SetText(root, rows + "HelpBt/Text", "SID_HELP");
    // The lists are filled before the selections below, so that the stored values, not the index
    // kept by the refill, have the last word.
    FillLists();
    // The controls from here on are set without notifying. Otherwise showing the settings would
    // run the change handlers, as if the user had moved each control.
    if (Toggle* toggle = _bgmToggle.Get()) toggle->SetIsOnWithoutNotify(_settingsData->_isBgmOn);
    if (Toggle* toggle = _sfxToggle.Get()) toggle->SetIsOnWithoutNotify(_settingsData->_isSfxOn);
    if (Toggle* toggle = _confirmMoveToggle.Get())
        toggle->SetIsOnWithoutNotify(_settingsData->_isConfirmMove);
    if (Slider* slider = _bgmSlider.Get()) slider->SetValueWithoutNotify(_settingsData->_bgmVol);
    if (Slider* slider = _sfxSlider.Get()) slider->SetValueWithoutNotify(_settingsData->_sfxVol);
    // The list has five levels, 0 to 4; a stored 7 shows as 4 and a stored -1 as 0.
    if (Dropdown* dd = _graphicsDd.Get())
        dd->SetValueWithoutNotify(std::clamp(_settingsData->_graphicsInd, 0, 4));
    if (Dropdown* dd = _frameRateDd.Get())
        dd->SetValueWithoutNotify(FrameRateToDdIndex(_settingsData->_frameRate));
    if (Dropdown* dd = _langDd.Get()) dd->SetValueWithoutNotify(TeskLang::GetLangIndex(_settingsData->_lang));
}

// Compared by address, not by content: a panel working on a separate SettingsData gets nullptr, so
// its changes do not touch the running client.
ClientManager* SettingsUI::OwningManager() const {
    ClientManager* manager = ClientManager::Instance();
    return manager && &manager->_settingsData == _settingsData ? manager : nullptr;
}

// ---- Handlers ----

void SettingsUI::OnBgmSliderChange(float volume) {
    // With an audio manager the value goes through it alone; the field is written directly only
    // when there is none. The other three sound handlers follow the same rule.
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetBgmVol(volume);
    else if (_settingsData)
        _settingsData->_bgmVol = volume;
}

void SettingsUI::OnSfxSliderChange(float volume) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetSfxVol(volume);
    else if (_settingsData)
        _settingsData->_sfxVol = volume;
}

void SettingsUI::OnBgmToggleChange(bool isOn) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetIsBgmOn(isOn);
    else if (_settingsData)
        _settingsData->_isBgmOn = isOn;
}

void SettingsUI::OnSfxToggleChange(bool isOn) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetIsSfxOn(isOn);
    else if (_settingsData)
        _settingsData->_isSfxOn = isOn;
}

// The choice is stored before it is applied, since the manager's calls are not given the level.
// The frame rate is applied after the level, so the user's rate comes last.
void SettingsUI::OnGraphicsChange(int index) {
    if (!_settingsData) return;
    _settingsData->_graphicsInd = std::clamp(index, 0, 4);
    if (ClientManager* manager = OwningManager()) {
        manager->ApplyGraphicsLevel(false);
        manager->ApplyFrameRate();
    }
}

void SettingsUI::OnFrameRateChange(int index) {
    if (!_settingsData) return;
    // The list index is turned into the rate itself, so option 2 is stored as 60.
    _settingsData->_frameRate = DdIndexToFrameRate(index);
    if (ClientManager* manager = OwningManager()) manager->ApplyFrameRate();
}

void SettingsUI::OnConfirmMoveToggleChange(bool isOn) {
    if (_settingsData) _settingsData->_isConfirmMove = isOn;
}

// Changes nothing yet: it asks, and OnLangChangePopSel acts on the answer. Until then the dropdown
// shows the new option while _lang still holds the old one, so each way out without a question
// sets the dropdown back.
void SettingsUI::OnLangChange(int index) {
    if (!_settingsData) return;
    const int current = TeskLang::GetLangIndex(_settingsData->_lang);
    if (index == current) return;
    const std::vector<std::string> captions = LanguageCaptions();
    // An index beyond the captions falls back to what GetLang returns for it.
    const std::string caption =
        index >= 0 && index < static_cast<int>(captions.size()) ? captions[index] : TeskLang::GetLang(index);
    PopupManager* popups = PopupManager::Instance();
    if (!popups) {
        // Nothing can ask: the change is not made.
        if (Dropdown* dd = _langDd.Get()) dd->SetValueWithoutNotify(current);
        return;
    }
    // The answer may come after the panel is gone. The tracked reference then yields null and the
    // answer is ignored.
    ObjectRef<SettingsUI> self(this);
    TeskUuiPopup* popup =
        popups->ShowYesNoPopup(TeskLang::Translate("SID_CHNG_LANG"),
                               TeskText::Format(TeskLang::Translate("SID_CHNG_LANG_DESC"), caption),
                               [self, index](TeskSelect select, const std::any&) {
                                   if (SettingsUI* ui = self.Get()) ui->OnLangChangePopSel(select, index);
                               });
    if (!popup) {
        if (Dropdown* dd = _langDd.Get()) dd->SetValueWithoutNotify(current);
    }
}

// Anything but Yes puts the dropdown back to the stored language. Yes stores, saves, loads the
// table and redraws, in that order.
void SettingsUI::OnLangChangePopSel(TeskSelect select, int index) {
    if (!_settingsData) return;
    if (select != TeskSelect::Yes) {
        if (Dropdown* dd = _langDd.Get())
            dd->SetValueWithoutNotify(TeskLang::GetLangIndex(_settingsData->_lang));
        return;
    }
    // Set before LoadLanguage below, which takes no argument and so cannot be told the language
    // here.
    _settingsData->_lang = TeskLang::GetLang(index);
    _settingsData->SaveToPrefs();
    ClientManager* manager = OwningManager();
    if (manager)
        manager->LoadLanguage();
    else
        TeskLang::LoadLanguageResource(_settingsData->_lang);
    // The panel's own texts are rebuilt from the new table at once, whether or not a scene reload
    // follows.
    UpdateUI();
    // The caller's action replaces the manager's scene reload. With neither an action nor an
    // owning manager in a scene, just this panel changes its texts.
    if (_actions.onLangChanged)
        _actions.onLangChanged();
    else if (manager && manager->_curScene != TCScene::None)
        manager->LoadScene(manager->_curScene);
    _onLangChanged.Invoke();
}

// The single action runs before the event's listeners; OnHelp keeps the same order.
void SettingsUI::OnLogout() {
    if (_actions.onLogOut) _actions.onLogOut();
    _onLogOut.Invoke();
}

void SettingsUI::OnHelp() {
    if (_actions.onHelp) _actions.onHelp();
    _onHelp.Invoke();
}

// Hiding this way neither saves nor runs onClose; that is left to OnClose. Showing first reloads
// the values, so changes made elsewhere since the last time are visible.
void SettingsUI::ShowUI(bool isShow) {
    if (!isShow) {
        _stacked.Hide(GetGameObject());
        return;
    }
    UpdateUI();
    // The stack keeps this callback, so it holds a tracked reference and not a plain pointer to
    // the panel.
    ObjectRef<SettingsUI> self(this);
    _stacked.Open(GetGameObject(), [self] {
        if (SettingsUI* ui = self.Get()) ui->OnClose();
    });
    TeskUui::ClearUiFocus(GetEngine());
}

// Shared by the close button and the panel stack. Saving comes first, so onClose already finds the
// settings stored.
void SettingsUI::OnClose() {
    if (_settingsData) _settingsData->SaveToPrefs();
    _stacked.Hide(GetGameObject());
    if (_actions.onClose) _actions.onClose();
}

bool SettingsUI::IsShown() const {
    return GetGameObject().IsActiveSelf();
}
