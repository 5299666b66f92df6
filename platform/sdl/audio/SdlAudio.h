#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/sdl/render/SdlLifeToken.h"

struct Mix_Chunk;

namespace platform {

// Sound through SDL2_mixer. Each voice plays its clip on a mixer channel and
// its one-shots on further channels; channel volumes carry the voice's gain
// times the master volume. Pitch is applied by resampling the clip when a
// voice starts it. Without a sound device the mixer runs on SDL's silent
// driver, so clips, lengths and playing states behave as with sound.
class SdlAudio : public IAudioBackend {
public:
    explicit SdlAudio(bool useDevice);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::shared_ptr<AudioClip> LoadClip(const std::string& name, const std::vector<uint8_t>& bytes) override;
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, const VoiceParams& params) override;
    void PlayOneShot(int voice, const AudioClip& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetParams(int voice, const VoiceParams& params) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;

    // False when not even the silent driver could be opened: then nothing
    // loads or plays.
    bool IsOpen() const { return _open; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& GetDriverName() const { return _driver; }

private:
    struct Voice {
        int channel = -1;  // the channel of the clip started by Play
        VoiceParams params;
        std::vector<int> oneShots;
    };
    struct ChannelUse {
        int voice = -1;
        float gain = 1.0f;
    };

    bool OpenMixer();
    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) const;
    // Starts `chunk` on a free channel owned by `voice`; -1 when none is free.
    int Start(int voice, Mix_Chunk* chunk, bool loop, float gain);
    bool Owns(int voice, int channel) const;
    void ApplyVolume(int channel);
    void StopOneShots(Voice& voice, int voiceId);

    bool _open = false;
    std::string _driver;
    SdlLifeToken _alive;
    int _frequency = 44100;
    uint16_t _format = 0;
    int _channels = 2;
    float _master = 1.0f;
    int _nextVoice = 1;
    std::map<int, Voice> _voices;
    std::vector<ChannelUse> _channelUse;
};

}  // namespace platform
