#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/common/ClientEnums.h"
#include "data/player/SettingsData.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/TrackedObject.h"
#include "play/panels/PlayPanelStack.h"
#include "ui/popup/TeskSelect.h"

namespace platform {
class Dropdown;
class Slider;
class Toggle;
}  // namespace platform

class ClientManager;

// The settings panel: music and sound (switch and volume), graphics level,
// frame rate and the confirm-move option; in the lobby also the language row
// and the logout and help buttons. Closing saves the settings and runs
// `onClose`.
//
// When the panel edits the client manager's settings, graphics and frame
// rate are applied at once through the manager and a confirmed language
// change reloads the language table.
class SettingsUI : public platform::Component {
public:
    // The frame-rate list: "SID_DEFAULT", "30", "60".
    static constexpr int32_t kFrameRates[] = {0, 30, 60};
    static constexpr const char* kGraphicsSids[] = {"SID_VERY_LOW", "SID_LOW", "SID_MEDIUM", "SID_HIGH",
                                                    "SID_VERY_HIGH"};

    struct Actions {
        std::function<void()> onClose;
        std::function<void()> onLogOut;
        std::function<void()> onHelp;
        // A language change was confirmed and the new table is loaded. The
        // lobby reloads its scene here so that every text is rebuilt; when
        // unset the client manager reloads the scene it shows.
        std::function<void()> onLangChanged;
    };

    // `settingsData` must outlive the panel (the client manager's).
    void Init(SettingsData& settingsData, bool isLobby, bool isViewer, Actions actions);
    // The same for the scene the panel is opened in: the lobby form for Home.
    void Init(SettingsData& settingsData, TCScene scene, bool isViewer, Actions actions);
    // Shows the current settings (and the lists' texts in the current language).
    void UpdateUI();
    void ShowUI(bool isShow);
    bool IsShown() const;
    bool IsLobbyForm() const { return _isLobby; }

    // A stored frame rate of 30 selects the second option, 60 the third,
    // anything else the first (the platform's default).
    static int FrameRateToDdIndex(int32_t frameRate);
    // 0, 30 or 60; 0 for an index outside the list.
    static int32_t DdIndexToFrameRate(int ddIndex);
    // The captions of the language list, in language-index order.
    static std::vector<std::string> LanguageCaptions();

    // The controls' handlers (the panel's own controls call them).
    void OnBgmSliderChange(float volume);
    void OnSfxSliderChange(float volume);
    void OnBgmToggleChange(bool isOn);
    void OnSfxToggleChange(bool isOn);
    void OnGraphicsChange(int index);
    void OnFrameRateChange(int index);
    void OnConfirmMoveToggleChange(bool isOn);
    // Asks before changing; the language in use changes nothing.
    void OnLangChange(int index);
    // The answer of the language question for the option `index`.
    void OnLangChangePopSel(TeskSelect select, int index);
    void OnClose();
    void OnLogout();
    void OnHelp();

    // Raised after the matching action, for every listener of the lobby.
    platform::EngineEvent<>& OnLogOutEvent() { return _onLogOut; }
    platform::EngineEvent<>& OnHelpEvent() { return _onHelp; }
    platform::EngineEvent<>& OnLangChangedEvent() { return _onLangChanged; }

private:
    // The client manager when it owns `_settingsData`, else nullptr.
    ClientManager* OwningManager() const;
    void FillLists();

    SettingsData* _settingsData = nullptr;
    Actions _actions;
    bool _isLobby = false;
    PlayPanelStack _stacked;
    platform::ObjectRef<platform::Toggle> _bgmToggle;
    platform::ObjectRef<platform::Toggle> _sfxToggle;
    platform::ObjectRef<platform::Toggle> _confirmMoveToggle;
    platform::ObjectRef<platform::Slider> _bgmSlider;
    platform::ObjectRef<platform::Slider> _sfxSlider;
    platform::ObjectRef<platform::Dropdown> _graphicsDd;
    platform::ObjectRef<platform::Dropdown> _frameRateDd;
    platform::ObjectRef<platform::Dropdown> _langDd;
    platform::EngineEvent<> _onLogOut;
    platform::EngineEvent<> _onHelp;
    platform::EngineEvent<> _onLangChanged;
};
