#pragma once

#include <functional>

#include "data/player/SettingsData.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

class Slider;
class Toggle;

// The settings panel: music and sound (switch and volume) and the
// confirm-move option; in the lobby also the language row and the logout
// and help buttons. Closing saves the settings and runs `onClose`.
class SettingsUI : public Component {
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
    ObjectRef<Toggle> _bgmToggle;
    ObjectRef<Toggle> _sfxToggle;
    ObjectRef<Toggle> _confirmMoveToggle;
    ObjectRef<Slider> _bgmSlider;
    ObjectRef<Slider> _sfxSlider;
};
