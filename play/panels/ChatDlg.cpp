/*
 * Connects the chat dialog's buttons to the saved chat setting and to the owner's callbacks.
 * Attach has to come before Init, since Init looks up its buttons under the attached object. Both
 * button handlers hide the dialog before calling out, so a callback finds it already closed.
 */
#include "play/panels/ChatDlg.h"

#include "data/player/SettingsData.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "play/panels/PanelBind.h"

using namespace platform;

void ChatDlg::Attach(GameObject& gobj) {
    _gobj = &gobj;
    PanelBind::Text(gobj, "Dialog/TitlePanel/Title/Text", "SID_CHAT");
    PanelBind::Button(
        gobj, "Dialog/CloseBt", [this] { OnClose(); }, "");
    gobj.SetActive(false);
}

void ChatDlg::Init(SettingsData& settingsData, Actions actions) {
    // Settings and actions are kept even when no object is attached; only the button binding is
    // skipped then.
    _settingsData = &settingsData;
    _actions = std::move(actions);
    GameObject* gobj = _gobj.Get();
    if (!gobj) return;
    if (Button* turnOn = PanelBind::Button(
            *gobj, "Dialog/ContentPanel/TurnOnBt", [this] { OnTurnOn(); }, ""))
        _turnOnTxt = Bind<Text>(turnOn->GetGameObject(), "Text");
    _reqChatBt = PanelBind::Button(
        *gobj, "Dialog/ContentPanel/ReqChatBt", [this] { OnReqChat(); }, "SID_REQ_CHAT");
    UpdateTurnOnBt();
}

void ChatDlg::UpdateTurnOnBt() {
    Text* text = _turnOnTxt.Get();
    if (!text || !_settingsData) return;
    // The label names what a tap will do, not the current state.
    text->SetText(TeskLang::Translate(_settingsData->_isChatTurnOn ? "SID_TURN_OFF" : "SID_TURN_ON"));
}

void ChatDlg::EnableReqChat(bool isEnable) {
    if (Button* button = _reqChatBt.Get()) button->SetInteractable(isEnable);
}

bool ChatDlg::IsReqChatEnabled() const {
    const Button* button = _reqChatBt.Get();
    return button && button->IsInteractable();
}

void ChatDlg::OnTurnOn() {
    if (!_settingsData) return;
    _settingsData->_isChatTurnOn = !_settingsData->_isChatTurnOn;
    // Saved before the callback runs, so the owner is told of a state that is already stored.
    _settingsData->SaveToPrefs();
    UpdateTurnOnBt();
    Show(false);
    if (_actions.onTurnOn) _actions.onTurnOn(_settingsData->_isChatTurnOn);
}

void ChatDlg::OnReqChat() {
    // Blocks a second request; the button stays off until someone calls EnableReqChat(true).
    EnableReqChat(false);
    Show(false);
    if (_actions.onReqChat) _actions.onReqChat();
}

void ChatDlg::Show(bool isShow) {
    // The stack gets OnClose as the way to close this dialog, the same path the close button
    // takes.
    _stacked.Show(_gobj.Get(), isShow, [this] { OnClose(); });
}
