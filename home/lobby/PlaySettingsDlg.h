#pragma once

#include <functional>
#include <optional>

#include "home/lobby/PlaySettingsForm.h"
#include "platform/engine/object/TrackedObject.h"

class LobbyPort;
namespace platform {
class GameObject;
class Text;
}  // namespace platform

// The play-settings dialog: the rows of PlaySettingsForm as stepper rows
// (previous / value / next), the side toggles, the room name and password
// boxes and the computer level; confirming fills the request and calls back.
class PlaySettingsDlg {
public:
    // Wires the dialog below `gobj` (UI/Lobby/PlaySettingsDlg) and hides it.
    void Attach(platform::GameObject& gobj, LobbyPort& port);
    // Opens it; `cb` is called with true once confirmed, false when closed.
    void Setup(PlaySettingMode mode, int32_t channelId, std::function<void(bool)> cb);
    void OnPlay();
    void OnClose();
    bool IsShown() const;
    PlaySettingMode Mode() const { return _mode; }

private:
    void Step(int32_t& index, int32_t size, int32_t by);
    void UpdateUi();

    platform::ObjectRef<platform::GameObject> _gobj;
    LobbyPort* _port = nullptr;
    PlaySettingMode _mode = PlaySettingMode::None;
    bool _isSaveChannel = true;
    PlaySettingsForm::Choice _choice;
    std::function<void(bool)> _cb;
};
