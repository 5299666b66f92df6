#pragma once

#include <functional>

#include "data/player/SettingsData.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Slider;
class Toggle;
}  // namespace platform

// The settings panel: music and sound (switch and volume) and the
// confirm-move option; in the lobby also the language row and the logout
// and help buttons. Closing saves the settings and runs `onClose`.
class SettingsUI : public platform::Component {
public:
    struct Actions {
        std::function<void()> onClose;
        std::function<void()> onLogOut;
        std::function<void()> onHelp;
    };

    // `settingsData` must outlive the panel (the client manager's).
    void Init(SettingsData& settingsData, bool isLobby, bool isViewer, Actions actions);
    void UpdateUI();
    void ShowUI(bool isShow);
    bool IsShown() const;
    void OnClose();

private:
    SettingsData* _settingsData = nullptr;
    Actions _actions;
    platform::ObjectRef<platform::Toggle> _bgmToggle;
    platform::ObjectRef<platform::Toggle> _sfxToggle;
    platform::ObjectRef<platform::Toggle> _confirmMoveToggle;
    platform::ObjectRef<platform::Slider> _bgmSlider;
    platform::ObjectRef<platform::Slider> _sfxSlider;
};
