/*
 * Simulates voices without producing sound. Each operation appends a record with the master volume
 * in force, whether or not the voice exists, and those that affect playback also update the
 * voice's state. IsPlaying works out its answer from that state and the clock, so nothing has to
 * be updated as time passes.
 */
#include "platform/headless/HeadlessAudio.h"

#include <cmath>

#include "platform/engine/resource/AudioClip.h"
#include "platform/headless/MediaInfo.h"

namespace platform {

std::shared_ptr<AudioClip> HeadlessAudio::LoadClip(const std::string& name,
                                                   const std::vector<uint8_t>& bytes) {
    // Only the length is taken from the bytes; if none can be read, the result is null.
    const auto length = MediaInfo::ReadSoundLength(bytes);
    if (!length) return nullptr;
    return std::make_shared<AudioClip>(name, *length);
}

int HeadlessAudio::CreateVoice() {
    // Numbers only go up, so a destroyed voice's number is not handed out again.
    const int voice = _nextVoice++;
    _voices[voice] = Voice{};
    _calls.push_back({CallKind::CreateVoice, voice, "", {}, _masterVolume});
    return voice;
}

void HeadlessAudio::DestroyVoice(int voice) {
    _voices.erase(voice);
    _calls.push_back({CallKind::DestroyVoice, voice, "", {}, _masterVolume});
}

void HeadlessAudio::Play(int voice, const AudioClip& clip, const VoiceParams& params) {
    const auto it = _voices.find(voice);
    if (it != _voices.end()) {
        Voice& v = it->second;
        v.playing = true;
        v.loop = params.loop;
        // Negative pitch counts by its size and a pitch near zero counts as 1, which avoids
        // dividing by zero. A 3 second clip at pitch 2 ends 1.5 seconds from now.
        const float speed = std::fabs(params.pitch) > 1e-6f ? std::fabs(params.pitch) : 1.0f;
        v.endsAt = _clock() + clip.GetLength() / speed;
    }
    _calls.push_back({CallKind::Play, voice, clip.GetName(), params, _masterVolume});
}

// Recorded only: a one-shot does not make the voice count as playing or change its end time.
void HeadlessAudio::PlayOneShot(int voice, const AudioClip& clip, const VoiceParams& params) {
    _calls.push_back({CallKind::PlayOneShot, voice, clip.GetName(), params, _masterVolume});
}

void HeadlessAudio::Stop(int voice) {
    if (const auto it = _voices.find(voice); it != _voices.end()) it->second.playing = false;
    _calls.push_back({CallKind::Stop, voice, "", {}, _masterVolume});
}

void HeadlessAudio::SetParams(int voice, const VoiceParams& params) {
    // The end time set by Play stays, so switching looping off after it has passed makes IsPlaying
    // false at once.
    if (const auto it = _voices.find(voice); it != _voices.end()) it->second.loop = params.loop;
    _calls.push_back({CallKind::SetParams, voice, "", params, _masterVolume});
}

bool HeadlessAudio::IsPlaying(int voice) const {
    const auto it = _voices.find(voice);
    if (it == _voices.end() || !it->second.playing) return false;
    return it->second.loop || _clock() < it->second.endsAt;
}

void HeadlessAudio::SetMasterVolume(float volume) {
    _masterVolume = volume;
    _calls.push_back({CallKind::SetMasterVolume, -1, "", {}, volume});
}

std::vector<HeadlessAudio::Call> HeadlessAudio::GetCalls(CallKind kind) const {
    std::vector<Call> found;
    for (const Call& call : _calls) {
        if (call.kind == kind) found.push_back(call);
    }
    return found;
}

}  // namespace platform
