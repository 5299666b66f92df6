#pragma once

#include <functional>

#include "platform/engine/object/TrackedObject.h"
#include "play/panels/PlayPanelStack.h"
#include "ui/helpers/DlgBase.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

class SettingsData;

// The match's chat dialog: turn chat on or off (the setting is saved) and
// ask the opponent to turn chat on.
class ChatDlg : public DlgBase {
public:
    struct Actions {
        // The chat setting's new state, already saved.
        std::function<void(bool isTurnOn)> onTurnOn;
        std::function<void()> onReqChat;
    };

    void Attach(platform::GameObject& gobj);
    // `settingsData` must outlive the dialog (the client manager's).
    void Init(SettingsData& settingsData, Actions actions);
    // "SID_TURN_OFF" while chat is on, "SID_TURN_ON" while it is off.
    void UpdateTurnOnBt();
    void EnableReqChat(bool isEnable);
    bool IsReqChatEnabled() const;
    void Show(bool isShow) override;

private:
    void OnTurnOn();
    void OnReqChat();

    SettingsData* _settingsData = nullptr;
    Actions _actions;
    PlayPanelStack _stacked;
    platform::ObjectRef<platform::Button> _reqChatBt;
    platform::ObjectRef<platform::Text> _turnOnTxt;
};
