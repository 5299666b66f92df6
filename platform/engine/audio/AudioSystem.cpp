/*
 * Turns the state of audio sources and listeners into calls on the audio backend. A source gets
 * one voice in Awake, and its gain comes from its own volume and, when spatial, from the distance
 * to the first registered listener. The volume, pitch and loop setters push a change to the voice
 * at once, while the per-frame step re-sends gains for spatial sources that are playing, because
 * either end may have moved. The system holds plain pointers, so listeners must leave in OnDisable
 * and sources in OnDestroy.
 */
#include "platform/engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/TemplateProps.h"

namespace platform {

AudioSystem::AudioSystem(IAudioBackend& backend) : _backend(&backend) {
    _backend->SetMasterVolume(_masterVolume);
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
    _backend->SetMasterVolume(_masterVolume);
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Order matters here: GetListener returns the front entry, so the listener enabled first is
    // heard until it is disabled, and then the next one takes over. Adding one twice keeps its
    // place.
    if (std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end()) {
        _listeners.push_back(&listener);
    }
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase(_listeners, &listener);
}

void AudioSystem::AddSource(AudioSource& source) {
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
}

void AudioSystem::RemoveSource(AudioSource& source) {
    std::erase(_sources, &source);
}

void AudioSystem::Step() {
    for (AudioSource* source : _sources) {
        // Sources with a blend of 0 are skipped because their gain does not depend on position.
        if (source->GetSpatialBlend() > 0.0f && source->IsPlaying()) source->RefreshVoice();
    }
}

float AudioListener::GetVolume() const {
    return GetEngine().GetAudio().GetMasterVolume();
}

void AudioListener::SetVolume(float volume) {
    GetEngine().GetAudio().SetMasterVolume(volume);
}

void AudioListener::OnEnable() {
    GetEngine().GetAudio().AddListener(*this);
}

void AudioListener::OnDisable() {
    GetEngine().GetAudio().RemoveListener(*this);
}

void AudioSource::Awake() {
    // Until this runs _voice is -1, so setters only store their values and Play does nothing.
    _voice = GetEngine().GetAudio().GetBackend().CreateVoice();
    GetEngine().GetAudio().AddSource(*this);
}

void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    AudioSystem& audio = GetEngine().GetAudio();
    audio.RemoveSource(*this);
    if (_voice >= 0) audio.GetBackend().DestroyVoice(_voice);
    // With the voice back at -1, later calls on this source fall through their checks instead of
    // reaching a destroyed voice.
    _voice = -1;
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    RefreshVoice();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    RefreshVoice();
}

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    RefreshVoice();
}

float AudioSource::ComputeGain() const {
    float attenuation = 1.0f;
    const AudioListener* listener = GetEngine().GetAudio().GetListener();
    if (_spatialBlend > 0.0f && listener) {
        const float distance =
            Vector3::Distance(GetTransform().GetPosition(), listener->GetTransform().GetPosition());
        // A zero or negative minimum becomes a tiny positive one, so the attenuation quotient
        // below cannot turn negative.
        const float minDistance = std::max(_minDistance, 1e-6f);
        if (distance > minDistance) {
            if (_rolloff == AudioRolloffMode::Linear) {
                const float span = _maxDistance - minDistance;
                // With a minimum of 1, a maximum of 5 and a distance of 3 this gives 1 - 2/4 =
                // 0.5. When the range is empty, anything beyond the minimum is silent.
                attenuation =
                    span > 0.0f ? std::clamp(1.0f - (distance - minDistance) / span, 0.0f, 1.0f) : 0.0f;
            } else {
                // The fall-off stops at maxDistance instead of reaching zero: with 1 and 500 the
                // gain never drops below 1/500 = 0.002.
                attenuation = distance >= _maxDistance ? minDistance / _maxDistance : minDistance / distance;
            }
        }
    }
    const float blend = std::clamp(_spatialBlend, 0.0f, 1.0f);
    // The blend mixes the unattenuated and the attenuated sound: volume 0.8, blend 0.5 and
    // attenuation 0.5 give 0.8 * (0.5 + 0.25) = 0.6.
    return _volume * ((1.0f - blend) + blend * attenuation);
}

void AudioSource::RefreshVoice() {
    if (_voice < 0) return;
    GetEngine().GetAudio().GetBackend().SetParams(_voice, VoiceParams{ComputeGain(), _pitch, _loop});
}

void AudioSource::Play() {
    if (!_clip || _voice < 0 || !IsActiveAndEnabled()) return;
    GetEngine().GetAudio().GetBackend().Play(_voice, *_clip, VoiceParams{ComputeGain(), _pitch, _loop});
}

void AudioSource::Stop() {
    if (_voice >= 0) GetEngine().GetAudio().GetBackend().Stop(_voice);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || _voice < 0 || !IsActiveAndEnabled()) return;
    GetEngine().GetAudio().GetBackend().PlayOneShot(_voice, *clip,
                                                    VoiceParams{ComputeGain() * volumeScale, _pitch, false});
}

bool AudioSource::IsPlaying() const {
    return _voice >= 0 && GetEngine().GetAudio().GetBackend().IsPlaying(_voice);
}

void AudioSource::ApplyProperties(const JsonNode& properties) {
    // Each current value is passed as the default, so a property that is not given keeps what the
    // source already has. Fields are written directly without touching the voice; Play and
    // RefreshVoice read them later.
    const std::string clipPath = TemplateProps::GetString(properties, "clip");
    if (!clipPath.empty()) _clip = GetEngine().GetResources().LoadAudioClip(clipPath);
    _loop = TemplateProps::GetBool(properties, "loop", _loop);
    _playOnAwake = TemplateProps::GetBool(properties, "playOnAwake", _playOnAwake);
    _volume = std::clamp(TemplateProps::GetFloat(properties, "volume", _volume), 0.0f, 1.0f);
    _pitch = TemplateProps::GetFloat(properties, "pitch", _pitch);
    _minDistance = TemplateProps::GetFloat(properties, "minDistance", _minDistance);
    _maxDistance = TemplateProps::GetFloat(properties, "maxDistance", _maxDistance);
    _spatialBlend = TemplateProps::GetFloat(properties, "spatialBlend", _spatialBlend);
    const std::string rolloff = TemplateProps::GetString(properties, "rolloff");
    // Any other text leaves the mode as it was.
    if (rolloff == "Linear") _rolloff = AudioRolloffMode::Linear;
    if (rolloff == "Logarithmic") _rolloff = AudioRolloffMode::Logarithmic;
}

}  // namespace platform
