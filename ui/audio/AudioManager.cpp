/*
 * Routes the user's sound settings to two audio sources, one for looping music and one for
 * one-shot effects. Init has to come first: it keeps a pointer to the settings and creates the
 * sources, which the playback methods test before use. The volume and on/off setters write into
 * the caller's settings record, then push the result to the source through ApplyBgmVolume or
 * ApplySfxVolume. Muting acts on the engine's master volume instead, so settings and source
 * volumes stay untouched.
 */
#include "ui/audio/AudioManager.h"

#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/ResourceLoader.h"

using namespace platform;

void AudioManager::Init(SettingsData& settingsData) {
    _settingsData = &settingsData;
    const ResourceLoader& resources = GetEngine().GetResources();
    _bgmAdo = resources.LoadAudioClip(kBgmClipPath);
    _menuClickAdo = resources.LoadAudioClip(kMenuClickClipPath);
    // The guards here and below let Init run again without adding a second listener or second
    // sources.
    if (!_adoListener) _adoListener = &GetGameObject().AddComponent<AudioListener>();
    if (!_bgmAudioSrc) {
        _bgmAudioSrc = &CreateSource("Bgm");
        _bgmAudioSrc->SetLoop(true);
    }
    // Outside the guard, so that a repeated Init hands the newly loaded clip to the existing
    // source.
    _bgmAudioSrc->SetClip(_bgmAdo);
    if (!_sfxAudioSrc) {
        _sfxAudioSrc = &CreateSource("Sfx");
        _sfxAudioSrc->SetLoop(false);
        _sfxAudioSrc->SetRolloffMode(AudioRolloffMode::Linear);
    }
    ApplyBgmVolume();
    ApplySfxVolume();
}

AudioSource& AudioManager::CreateSource(const char* name) {
    GameObject& object = GetEngine().CreateObject(name, &GetGameObject());
    AudioSource& source = object.AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    return source;
}

void AudioManager::ApplyBgmVolume() {
    if (!_settingsData || !_bgmAudioSrc) return;
    // Switching music off only silences the source; the stored volume survives. With 0.6 stored,
    // off gives 0 and on gives 0.6 again.
    _bgmAudioSrc->SetVolume(_settingsData->_isBgmOn ? _settingsData->_bgmVol : 0.0f);
}

void AudioManager::ApplySfxVolume() {
    if (!_settingsData || !_sfxAudioSrc) return;
    _sfxAudioSrc->SetVolume(_settingsData->_isSfxOn ? _settingsData->_sfxVol : 0.0f);
}

void AudioManager::PlayBgm() {
    if (_bgmAudioSrc && !_bgmAudioSrc->IsPlaying()) _bgmAudioSrc->Play();
}

void AudioManager::StopBgm() {
    if (_bgmAudioSrc) _bgmAudioSrc->Stop();
}

void AudioManager::SetBgmVol(float volume) {
    if (!_settingsData) return;
    _settingsData->_bgmVol = volume;
    ApplyBgmVolume();
}

void AudioManager::SetIsBgmOn(bool isOn) {
    if (!_settingsData) return;
    _settingsData->_isBgmOn = isOn;
    ApplyBgmVolume();
}

void AudioManager::SetSfxVol(float volume) {
    if (!_settingsData) return;
    _settingsData->_sfxVol = volume;
    ApplySfxVolume();
}

void AudioManager::SetIsSfxOn(bool isOn) {
    if (!_settingsData) return;
    _settingsData->_isSfxOn = isOn;
    ApplySfxVolume();
}

void AudioManager::SfxMenuClick() {
    if (_sfxAudioSrc) _sfxAudioSrc->PlayOneShot(_menuClickAdo);
}

void AudioManager::PlaySfx(const std::string& sfxPath) {
    if (!_sfxAudioSrc) return;
    _sfxAudioSrc->PlayOneShot(GetEngine().GetResources().LoadAudioClip(sfxPath));
}

void AudioManager::SetMute(bool isMute) {
    if (isMute == _isMute) return;
    AudioSystem& audio = GetEngine().GetAudio();
    if (isMute) {
        // The early return above keeps a second mute from saving 0 over the volume to restore.
        _muteVol = audio.GetMasterVolume();
        audio.SetMasterVolume(0.0f);
    } else {
        audio.SetMasterVolume(_muteVol);
        _muteVol = 0.0f;
    }
    _isMute = isMute;
}

float AudioManager::GetSoundVolume() const {
    if (!_settingsData) return 0.0f;
    // Music on at 0 with effects on at 0.4 falls through to 0.4.
    if (_settingsData->_isBgmOn && _settingsData->_bgmVol > 0.0f) return _settingsData->_bgmVol;
    if (_settingsData->_isSfxOn && _settingsData->_sfxVol > 0.0f) return _settingsData->_sfxVol;
    return 0.0f;
}
