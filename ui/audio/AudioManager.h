#pragma once

#include <memory>
#include <string>

#include "data/player/SettingsData.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/object/PersistentSingleton.h"

// Background music and sound effects, following the user's settings. The
// settings record belongs to the caller of Init (the client manager) and
// must outlive this manager; before Init every call does nothing.
class AudioManager : public platform::PersistentSingleton<AudioManager> {
public:
    static constexpr const char* kBgmClipPath = "Audio/White_wowa";
    static constexpr const char* kMenuClickClipPath = "Audio/SFX_Button_Click";

    // Keeps the settings, loads the two clips, adds the listener and creates
    // the music source (child "Bgm", looping) and the effects source (child
    // "Sfx", linear roll-off). A source starts at its volume when switched
    // on and silent when switched off.
    void Init(SettingsData& settingsData);

    // Starts the music unless it is playing already.
    void PlayBgm();
    void StopBgm();
    void SetBgmVol(float volume);
    void SetIsBgmOn(bool isOn);
    void SetSfxVol(float volume);
    void SetIsSfxOn(bool isOn);
    void SfxMenuClick();
    // Plays the clip at sfxPath once (not cached).
    void PlaySfx(const std::string& sfxPath);
    // Muting saves the master volume and silences everything; unmuting
    // restores it. Asking for the current state does nothing.
    void SetMute(bool isMute);
    bool IsMute() const { return _isMute; }
    // The music volume when music is on and above 0, else the effects volume
    // when effects are on and above 0, else 0.
    float GetSoundVolume() const;

    platform::AudioSource* GetBgmAudioSource() const { return _bgmAudioSrc.Get(); }
    platform::AudioSource* GetSfxAudioSource() const { return _sfxAudioSrc.Get(); }
    platform::AudioListener* GetAudioListener() const { return _adoListener.Get(); }

private:
    void ApplyBgmVolume();
    void ApplySfxVolume();
    platform::AudioSource& CreateSource(const char* name);

    std::shared_ptr<platform::AudioClip> _bgmAdo;
    std::shared_ptr<platform::AudioClip> _menuClickAdo;
    platform::ObjectRef<platform::AudioSource> _bgmAudioSrc;
    platform::ObjectRef<platform::AudioSource> _sfxAudioSrc;
    platform::ObjectRef<platform::AudioListener> _adoListener;
    SettingsData* _settingsData = nullptr;
    bool _isMute = false;
    float _muteVol = 0.0f;
};
