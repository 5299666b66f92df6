#pragma once

#include <vector>

namespace platform {

class AudioListener;
class AudioSource;
class IAudioBackend;

// The master volume, the listener and the positional update of sources.
class AudioSystem {
public:
    explicit AudioSystem(IAudioBackend& backend);

    IAudioBackend& GetBackend() const { return *_backend; }
    float GetMasterVolume() const { return _masterVolume; }
    // Clamped to [0, 1].
    void SetMasterVolume(float volume);
    // The first active listener, or nullptr.
    AudioListener* GetListener() const { return _listeners.empty() ? nullptr : _listeners.front(); }

    // Re-sends the gains of the playing positional sources (once per frame).
    void Step();

private:
    friend class AudioListener;
    friend class AudioSource;
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);

    IAudioBackend* _backend;
    float _masterVolume = 1.0f;
    std::vector<AudioListener*> _listeners;
    std::vector<AudioSource*> _sources;
};

}  // namespace platform
