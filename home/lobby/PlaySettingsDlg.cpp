/*
 * Runs one reusable settings dialog whose state is the working copy _choice. Attach wires the
 * buttons once and must come before Setup, which fills _choice from the saved settings, lays out
 * the rows for the mode and shows the dialog. The buttons change _choice and UpdateUi writes it
 * back to the screen, while the name and password are read from their boxes only in OnPlay.
 * PlaySettingsForm::Confirm then checks the choice and fills the port's saved settings and request
 * before the callback runs.
 */
#include "home/lobby/PlaySettingsDlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "home/lobby/LobbyPort.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "rules/search/Levels.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

namespace {

constexpr int32_t kLevelCount = 8;
const Color kSideOn{0.93f, 0.76f, 0.36f, 1.0f};
const Color kSideOff{0.45f, 0.36f, 0.26f, 1.0f};

// Options that begin with SID_ are string ids and get translated; the others, such as "15", are
// shown as they are. An index out of range throws from at().
std::string OptionText(const std::vector<std::string>& options, int32_t index) {
    const std::string& text = options.at(static_cast<size_t>(index));
    return text.rfind("SID_", 0) == 0 ? TeskLang::Translate(text) : text;
}

// A stored level outside 1 to 8, such as 0 or 9, becomes 1, so the level row starts from a level
// the stepper can handle.
int32_t SavedLevel() {
    const int32_t level = TeskPref::GetInt(search::kLevelPreferenceKey, 1);
    return level >= 1 && level <= kLevelCount ? level : 1;
}

}  // namespace

void PlaySettingsDlg::Attach(GameObject& gobj, LobbyPort& port) {
    _gobj = &gobj;
    _port = &port;
    Transform& tf = gobj.GetTransform();
    TeskUui::InitButton(
        tf, "Dialog/CloseBt", [this] { OnClose(); }, "");
    const std::string content = "Dialog/ContentPanel/";
    TeskUui::InitText(tf, content + "SideRow/LabelTxt", "SID_SIDE");
    TeskUui::InitText(tf, content + "ThinkRow/LabelTxt", "SID_THINK_TIME");
    TeskUui::InitText(tf, content + "ChannelRow/LabelTxt", "SID_CHANNEL");
    TeskUui::InitText(tf, content + "PointRow/LabelTxt", "SID_LIMIT_POINT");
    TeskUui::InitText(tf, content + "RatingRow/LabelTxt", "SID_RATING");
    TeskUui::InitText(tf, content + "LevelRow/LabelTxt", std::string(search::kLevelTitleSid));
    TeskUui::InitText(tf, content + "NameRow/LabelTxt", "SID_ROOM_NAME");
    TeskUui::InitText(tf, content + "PwRow/LabelTxt", "SID_PASSWORD");
    TeskUui::InitInputField(tf, content + "NameRow/NameField", "SID_ROOM_NAME");
    TeskUui::InitInputField(tf, content + "PwRow/PwField", "SID_PASSWORD");
    const char* sideSids[] = {"SID_ANY", "SID_FIRST_SIDE", "SID_SECOND_SIDE"};
    for (int side = 0; side < 3; ++side) {
        TeskUui::InitButton(
            tf, content + "SideRow/Side" + std::to_string(side) + "Bt",
            [this, side] {
                // The button number is also the enum value of the side, and UpdateUi compares it
                // the same way to highlight the chosen button.
                _choice.side = static_cast<ThaiChessPlaySide>(side);
                UpdateUi();
            },
            sideSids[side]);
    }
    // Wires both arrows of a row to one index in _choice. The field is a pointer to member and is
    // copied into the button lambdas with sizeOf, since the references this helper captures end
    // with Attach.
    auto stepper = [&](const std::string& row, int32_t PlaySettingsForm::Choice::*field, auto sizeOf) {
        TeskUui::InitButton(
            tf, content + row + "/PrevBt", [this, field, sizeOf] { Step(_choice.*field, sizeOf(), -1); }, "");
        TeskUui::InitButton(
            tf, content + row + "/NextBt", [this, field, sizeOf] { Step(_choice.*field, sizeOf(), 1); }, "");
        if (Text* prev = BindOptional<Text>(gobj, content + row + "/PrevBt/Text")) prev->SetText("<");
        if (Text* next = BindOptional<Text>(gobj, content + row + "/NextBt/Text")) next->SetText(">");
    };
    using C = PlaySettingsForm::Choice;
    stepper("ThinkRow", &C::thinkTimeIndex,
            [] { return static_cast<int32_t>(PlaySettingsForm::ThinkTimeOptions().size()); });
    stepper("ChannelRow", &C::channelIndex,
            [] { return static_cast<int32_t>(PlaySettingsForm::ChannelOptions().size()); });
    stepper("PointRow", &C::pointLimitIndex,
            [] { return static_cast<int32_t>(PlaySettingsForm::PointLimitOptions().size()); });
    stepper("RatingRow", &C::ratingIndex,
            [] { return static_cast<int32_t>(PlaySettingsForm::RatingOptions().size()); });
    // Levels run from 1 to 8; the stepper works on index level - 1.
    TeskUui::InitButton(
        tf, content + "LevelRow/PrevBt",
        [this] {
            // Step works on a local copy here, so its own UpdateUi still draws the old level; the
            // second UpdateUi, after aiLevel is written back, shows the new one. From level 1 the
            // index goes from 0 to 7, which gives level 8.
            int32_t index = _choice.aiLevel - 1;
            Step(index, kLevelCount, -1);
            _choice.aiLevel = index + 1;
            UpdateUi();
        },
        "");
    TeskUui::InitButton(
        tf, content + "LevelRow/NextBt",
        [this] {
            int32_t index = _choice.aiLevel - 1;
            Step(index, kLevelCount, 1);
            _choice.aiLevel = index + 1;
            UpdateUi();
        },
        "");
    if (Text* prev = BindOptional<Text>(gobj, content + "LevelRow/PrevBt/Text")) prev->SetText("<");
    if (Text* next = BindOptional<Text>(gobj, content + "LevelRow/NextBt/Text")) next->SetText(">");
    TeskUui::InitButton(
        tf, content + "Buttons/PlayBt", [this] { OnPlay(); }, "SID_PLAY");
    gobj.SetActive(false);
}

// Wraps at both ends. Adding size keeps the sum from going negative, as % would keep the minus
// sign: with 9 options, index 0 stepped by -1 gives (0 - 1 + 9) % 9 = 8. size must be above zero.
void PlaySettingsDlg::Step(int32_t& index, int32_t size, int32_t by) {
    index = (index + by + size) % size;
    UpdateUi();
}

bool PlaySettingsDlg::IsShown() const {
    const GameObject* gobj = _gobj.Get();
    return gobj && gobj->IsActiveSelf();
}

// Before Attach, or once the dialog object is gone, this returns without storing or calling cb.
// Opening again while a callback is pending replaces it without calling it.
void PlaySettingsDlg::Setup(PlaySettingMode mode, int32_t channelId, std::function<void(bool)> cb) {
    GameObject* gobj = _gobj.Get();
    if (!gobj || !_port) return;
    _mode = mode;
    _cb = std::move(cb);
    // Preselect also sets _isSaveChannel, which OnPlay later passes to Confirm. The whole choice
    // is replaced, so edits from a dialog that was closed do not carry over.
    _choice = PlaySettingsForm::Preselect(mode, channelId, _port->PlaySettings(), _port->PlayerName(),
                                          _isSaveChannel);
    _choice.aiLevel = SavedLevel();
    const PlaySettingsForm::Rows rows = PlaySettingsForm::RowsOf(mode);
    const std::string content = "Dialog/ContentPanel/";
    TeskUui::InitText(gobj->GetTransform(), "Dialog/TitlePanel/Title/Text", rows.titleSid);
    if (Text* play = BindOptional<Text>(*gobj, content + "Buttons/PlayBt/Text"))
        play->SetText(TeskLang::Translate(rows.confirmSid));
    // Rows must be switched before the stacking below, which picks them by IsActiveSelf. The side,
    // think time and button rows are not switched, as they belong to each mode.
    auto show = [&](const std::string& row, bool isShown) {
        if (GameObject* object = gobj->Find(content + row)) object->SetActive(isShown);
    };
    show("ChannelRow", rows.channelAndPoint);
    show("PointRow", rows.channelAndPoint);
    show("RatingRow", rows.rating);
    show("NameRow", rows.roomName);
    show("PwRow", rows.password);
    show("LevelRow", rows.aiLevel);
    if (auto* name = BindOptional<InputField>(*gobj, content + "NameRow/NameField"))
        name->SetTextWithoutNotify(_choice.roomName);
    if (auto* pw = BindOptional<InputField>(*gobj, content + "PwRow/PwField"))
        pw->SetTextWithoutNotify(_choice.password);
    // The shown rows stack from the top; the dialog grows with them.
    const char* order[] = {"SideRow",  "ThinkRow", "ChannelRow", "PointRow", "RatingRow",
                           "LevelRow", "NameRow",  "PwRow",      "Buttons"};
    std::vector<RectTransform*> shown;
    for (const char* row : order) {
        GameObject* object = gobj->Find(content + row);
        if (object && object->IsActiveSelf())
            if (auto* rect = object->GetComponent<RectTransform>()) shown.push_back(rect);
    }
    const float rowStep = 60.0f;
    // contentHeight is a minimum. With 8 rows and a minimum of 380 the panel is max(380, 40 + 480)
    // = 520 high and the dialog 584; the first row sits at 260 - 12 - 30 = 218 and the next at
    // 158.
    const float panelHeight =
        std::max(static_cast<float>(rows.contentHeight), 40.0f + rowStep * static_cast<float>(shown.size()));
    if (auto* dialog = BindOptional<RectTransform>(*gobj, "Dialog"))
        dialog->SetSizeDelta({660.0f, panelHeight + 64.0f});
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetAnchoredPosition(
            {0.0f, panelHeight / 2.0f - 12.0f - rowStep * (static_cast<float>(i) + 0.5f)});
    UpdateUi();
    gobj->SetActive(true);
}

// Writes the hidden rows as well, which does no harm, but leaves the name and password boxes alone
// so that stepping a row keeps what was typed.
void PlaySettingsDlg::UpdateUi() {
    GameObject* gobj = _gobj.Get();
    if (!gobj) return;
    const std::string content = "Dialog/ContentPanel/";
    auto value = [&](const std::string& row, const std::string& text) {
        if (Text* t = BindOptional<Text>(*gobj, content + row + "/ValueTxt")) t->SetText(text);
    };
    value("ThinkRow", OptionText(PlaySettingsForm::ThinkTimeOptions(), _choice.thinkTimeIndex));
    value("ChannelRow", OptionText(PlaySettingsForm::ChannelOptions(), _choice.channelIndex));
    value("PointRow", OptionText(PlaySettingsForm::PointLimitOptions(), _choice.pointLimitIndex));
    value("RatingRow", OptionText(PlaySettingsForm::RatingOptions(), _choice.ratingIndex));
    value("LevelRow", TeskLang::Translate(search::SettingsOfLevel(_choice.aiLevel).nameSid));
    for (int side = 0; side < 3; ++side) {
        if (Image* image = BindOptional<Image>(*gobj, content + "SideRow/Side" + std::to_string(side) + "Bt"))
            image->SetColor(static_cast<int>(_choice.side) == side ? kSideOn : kSideOff);
    }
}

void PlaySettingsDlg::OnPlay() {
    GameObject* gobj = _gobj.Get();
    if (!gobj || !_port) return;
    const std::string content = "Dialog/ContentPanel/";
    if (auto* name = BindOptional<InputField>(*gobj, content + "NameRow/NameField"))
        _choice.roomName = name->GetText();
    if (auto* pw = BindOptional<InputField>(*gobj, content + "PwRow/PwField"))
        _choice.password = pw->GetText();
    // Confirm returns a string id when it refuses. The dialog then stays open with its callback in
    // place, so the player can correct the entry and press play again.
    const std::string refusal = PlaySettingsForm::Confirm(_mode, _isSaveChannel, _choice, _port->PlayerName(),
                                                          _port->PlaySettings(), _port->Request());
    if (!refusal.empty()) {
        if (PopupManager* popups = PopupManager::Instance())
            popups->ShowOkPopup(TeskLang::Translate("SID_FAIL"), TeskLang::Translate(refusal));
        return;
    }
    // The level is kept as a preference of its own, apart from the port's settings, and only modes
    // with a level row may overwrite it.
    if (PlaySettingsForm::RowsOf(_mode).aiLevel)
        TeskPref::SetInt(search::kLevelPreferenceKey, _choice.aiLevel);
    _port->SavePlaySettings();
    gobj->SetActive(false);
    // The callback is moved to a local and runs after the dialog is hidden, so it may call Setup
    // again without replacing the function that is still running or having the new dialog hidden.
    if (auto cb = std::move(_cb)) cb(true);
}

void PlaySettingsDlg::OnClose() {
    if (GameObject* gobj = _gobj.Get()) gobj->SetActive(false);
    if (auto cb = std::move(_cb)) cb(false);
}
