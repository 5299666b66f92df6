#pragma once

#include "data/player/SettingsData.h"
#include "platform/engine/object/PersistentSingleton.h"

// Until the client manager owns the user's settings, the developer scenes
// start the audio manager with the settings read from the preference store,
// kept here for as long as the audio manager lives.
class TestAudioSettings : public platform::PersistentSingleton<TestAudioSettings> {
public:
    // Starts the audio manager once, when nothing else did.
    static void EnsureAudio(platform::Engine& engine);

    SettingsData& GetSettings() { return _settings; }

private:
    SettingsData _settings;
};
