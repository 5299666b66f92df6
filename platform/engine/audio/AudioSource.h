#pragma once

#include <memory>

#include "platform/engine/object/Component.h"
#include "platform/engine/resource/AudioClip.h"

namespace platform {

enum class AudioRolloffMode { Logarithmic, Linear };

// Plays clips at its object's position. With a spatial blend above 0 the
// gain falls with the distance to the audio listener: Linear goes from full
// at minDistance to silent at maxDistance, Logarithmic as minDistance /
// distance. Nothing plays on creation unless playOnAwake is set.
class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& GetClip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    bool GetLoop() const { return _loop; }
    void SetLoop(bool loop);
    float GetVolume() const { return _volume; }
    void SetVolume(float volume);
    float GetPitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool GetPlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    AudioRolloffMode GetRolloffMode() const { return _rolloff; }
    void SetRolloffMode(AudioRolloffMode mode) { _rolloff = mode; }
    float GetMinDistance() const { return _minDistance; }
    void SetMinDistance(float distance) { _minDistance = distance; }
    float GetMaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance) { _maxDistance = distance; }
    // 0: plain stereo; 1: fully positional.
    float GetSpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend) { _spatialBlend = blend; }

    // Plays the clip from the start (nothing without a clip, or while the
    // source is not active and enabled).
    void Play();
    void Stop();
    // Plays `clip` once at volume × volumeScale, over anything already playing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    bool IsPlaying() const;

    // Volume after the distance fall-off (the master volume comes on top).
    float ComputeGain() const;
    // Sends the current gain, pitch and loop flag to the playing voice.
    void RefreshVoice();

    // "clip": resource path, "loop", "playOnAwake" (bool), "volume", "pitch",
    // "minDistance", "maxDistance", "spatialBlend" (numbers),
    // "rolloff": "Linear" or "Logarithmic".
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _playOnAwake = false;
    AudioRolloffMode _rolloff = AudioRolloffMode::Logarithmic;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    float _spatialBlend = 0.0f;
    int _voice = -1;
};

}  // namespace platform
