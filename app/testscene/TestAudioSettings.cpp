/*
 * Does nothing without an audio manager or once its music source exists; otherwise the persistent
 * holder's settings are filled before Init is given them.
 */
#include "app/testscene/TestAudioSettings.h"

#include "platform/engine/core/Engine.h"
#include "ui/audio/AudioManager.h"

using namespace platform;

void TestAudioSettings::EnsureAudio(Engine& engine) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio || audio->GetBgmAudioSource()) return;
    if (!Instance()) engine.CreateObject("TestAudioSettings").AddComponent<TestAudioSettings>();
    TestAudioSettings* holder = Instance();
    if (!holder) return;
    holder->_settings.ReadFromPrefs();
    audio->Init(holder->_settings);
}
