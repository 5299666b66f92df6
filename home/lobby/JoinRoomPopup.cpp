/*
 * Runs the dialog through which a player enters a listed room as player or viewer. Attach wires
 * the controls and leaves the dialog hidden, Open copies a room into it, and UpdateUi chooses
 * between the buttons and the wait text from the lobby model's state. Both buttons end in Join,
 * which checks the password locally and only then passes the request to the model. Attach has to
 * run first, because Open and Join return without effect while no dialog object is bound.
 */
#include "home/lobby/JoinRoomPopup.h"

#include "framework/lang/TeskLang.h"
#include "framework/util/TeskValidate.h"
#include "home/lobby/LobbyModel.h"
#include "home/lobby/RoomText.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

namespace {

constexpr const char* kContent = "Dialog/ContentPanel/";

void SetShown(GameObject& root, const std::string& path, bool isShown) {
    if (GameObject* object = root.Find(path)) object->SetActive(isShown);
}

}  // namespace

// The button callbacks capture this, so the popup must stay at the same address and outlive the
// buttons.
void JoinRoomPopup::Attach(GameObject& gobj, LobbyModel& model) {
    _gobj = &gobj;
    _model = &model;
    Transform& tf = gobj.GetTransform();
    const std::string content = kContent;
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_JOIN_ROOM");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt", [this] { OnClose(); }, "");
    TeskUui::InitText(tf, content + "PwRow/LabelTxt", "SID_PASSWORD");
    TeskUui::InitInputField(tf, content + "PwRow/PwField", "SID_PASSWORD");
    TeskUui::InitButton(
        tf, content + "ViewBt", [this] { OnRoomView(); }, "SID_VIEW");
    TeskUui::InitButton(
        tf, content + "PlayBt", [this] { OnRoomPlay(); }, "SID_PLAY");
    gobj.SetActive(false);
}

bool JoinRoomPopup::IsShown() const {
    const GameObject* gobj = _gobj.Get();
    return gobj && gobj->IsActiveSelf();
}

void JoinRoomPopup::Open(const ClientRoomInfo& room) {
    GameObject* gobj = _gobj.Get();
    if (!gobj) return;
    // The room is held by value, so a list reload while the dialog is open cannot change what Join
    // sends.
    _room = room;
    const std::string content = kContent;
    if (Text* name = BindOptional<Text>(*gobj, content + "NameTxt")) name->SetText(room._roomName);
    if (Text* seat = BindOptional<Text>(*gobj, content + "Seat1Txt"))
        seat->SetText(RoomText::Seat(room._firstRchaInfo));
    if (Text* seat = BindOptional<Text>(*gobj, content + "Seat2Txt"))
        seat->SetText(RoomText::Seat(room._secRchaInfo));
    // Clears what was typed for the previous room.
    if (auto* pw = BindOptional<InputField>(*gobj, content + "PwRow/PwField")) pw->SetTextWithoutNotify("");
    SetShown(*gobj, content + "PwRow", room._isUsePass);
    gobj->SetActive(true);
    UpdateUi();
}

void JoinRoomPopup::UpdateUi() {
    GameObject* gobj = _gobj.Get();
    if (!gobj || !_room || !_model) return;
    const std::string content = kContent;
    const bool isWaiting = _model->IsJoinWaiting();
    // Second seat taken gives View alone; seat empty in a private room gives both; seat empty in a
    // public room gives Play alone. During the wait neither shows.
    const bool isView = !isWaiting && (_room->_secRchaInfo.has_value() || _room->_isPrivate);
    const bool isPlay = !isWaiting && !_room->_secRchaInfo.has_value();
    SetShown(*gobj, content + "ViewBt", isView);
    SetShown(*gobj, content + "PlayBt", isPlay);
    // One button sits in the middle, two side by side.
    const float offset = isView && isPlay ? 120.0f : 0.0f;
    // With both buttons shown, View goes to x = -120 and Play to 120; a single button goes to 0.
    // The y from the layout is kept.
    if (auto* view = BindOptional<RectTransform>(*gobj, content + "ViewBt"))
        view->SetAnchoredPosition({-offset, view->GetAnchoredPosition().y});
    if (auto* play = BindOptional<RectTransform>(*gobj, content + "PlayBt"))
        play->SetAnchoredPosition({offset, play->GetAnchoredPosition().y});
    SetShown(*gobj, content + "WaitTxt", isWaiting);
    if (Text* wait = BindOptional<Text>(*gobj, content + "WaitTxt"))
        wait->SetText(TeskLang::Translate("SID_WAITING") + "...");
}

void JoinRoomPopup::Join(bool isPlayer) {
    GameObject* gobj = _gobj.Get();
    if (!gobj || !_room || !_model || _model->IsJoinWaiting()) return;
    std::string pw;
    if (_room->_isUsePass) {
        if (auto* field = BindOptional<InputField>(*gobj, std::string(kContent) + "PwRow/PwField"))
            pw = field->GetText();
        // A refused password sends nothing and leaves the dialog open; the model's wait then
        // blocks further tries through the check at the top of Join.
        if (!TeskValidate::ValidateRoomPassword(pw)) {
            if (PopupManager* popups = PopupManager::Instance())
                popups->ShowOkPopup(TeskLang::Translate("SID_FAIL"), TeskLang::Translate("SID_ROOM_PW_INV"));
            _model->StartJoinWait();
            UpdateUi();
            return;
        }
    }
    // The model raises change events while it still reads the room, and a listener that called
    // Open would overwrite _room, so a local copy is passed.
    const ClientRoomInfo room = *_room;
    OnClose();
    _model->RequestChRoomJoin(room, isPlayer ? RoomChaType::Player : RoomChaType::Viewer, pw);
}

void JoinRoomPopup::OnRoomView() {
    Join(false);
}

void JoinRoomPopup::OnRoomPlay() {
    Join(true);
}

void JoinRoomPopup::OnClose() {
    if (GameObject* gobj = _gobj.Get()) gobj->SetActive(false);
}
