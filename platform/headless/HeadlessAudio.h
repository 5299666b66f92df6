/*
 * Lets a test check which sounds were requested and whether a voice would still be sounding. The
 * call log and the voice table are separate: the log grows until ClearCalls, while voices live
 * from CreateVoice to DestroyVoice.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

// Plays nothing: records every call and keeps a voice "playing" for its
// clip's length (divided by the pitch) on the backend clock, forever when
// looping.
class HeadlessAudio : public IAudioBackend {
public:
    enum class CallKind { CreateVoice, DestroyVoice, Play, PlayOneShot, Stop, SetParams, SetMasterVolume };
    // Fields that a kind does not use keep empty or default values; `voice` is -1 for
    // SetMasterVolume, which concerns no single voice.
    struct Call {
        CallKind kind;
        int voice = -1;
        std::string clip;
        VoiceParams params;
        float masterVolume = 0.0f;
    };

    // The clock returns seconds and is read in Play and IsPlaying, so it must stay callable while
    // those are used.
    explicit HeadlessAudio(std::function<double()> clock) : _clock(std::move(clock)) {}

    std::shared_ptr<AudioClip> LoadClip(const std::string& name, const std::vector<uint8_t>& bytes) override;
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, const VoiceParams& params) override;
    void PlayOneShot(int voice, const AudioClip& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetParams(int voice, const VoiceParams& params) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;

    // Refers to the live log, so later calls show up in it and ClearCalls empties it.
    const std::vector<Call>& GetCalls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }
    // Calls of one kind, oldest first.
    std::vector<Call> GetCalls(CallKind kind) const;
    float GetMasterVolume() const { return _masterVolume; }
    // Counts voices not yet destroyed, whether playing or silent.
    size_t GetVoiceCount() const { return _voices.size(); }

private:
    struct Voice {
        bool playing = false;
        bool loop = false;
        // Clock time in seconds at which the clip runs out; not consulted while looping.
        double endsAt = 0.0;
    };

    std::function<double()> _clock;
    int _nextVoice = 1;
    std::map<int, Voice> _voices;
    std::vector<Call> _calls;
    float _masterVolume = 1.0f;
};

}  // namespace platform
