/*
 * Plays clips through SDL_mixer on a fixed set of channels shared by all voices. A voice is only
 * an id with its parameters and the channel numbers it was given; `_channelUse` records which
 * voice last took each channel and at what gain. Play and PlayOneShot get a chunk of the right
 * pitch from ChunkFor, and Start finds a free channel for it. Since a channel passes to another
 * voice once its sound ends, remembered numbers are checked with Owns before use.
 */
#include "platform/sdl/audio/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/engine/resource/AudioClip.h"
#include "platform/sdl/audio/SdlClip.h"
#include "platform/sdl/audio/SdlResample.h"

namespace platform {

namespace {

constexpr int kChannelCount = 32;

int BytesPerSample(uint16_t format) {
    return SDL_AUDIO_BITSIZE(format) / 8;
}

// A copy of `source` played `pitch` times faster.
Mix_Chunk* Resample(const Mix_Chunk& source, float pitch, uint16_t format, int channels) {
    std::vector<uint8_t> samples = ResampleFrames(source.abuf, source.alen, pitch, format, channels);
    // No samples, or no memory for them, gives null, and ChunkFor then plays the clip at its own
    // pitch.
    if (samples.empty()) return nullptr;
    // The mixer frees sample memory with SDL's allocator, so the copy has to come from SDL_malloc.
    auto* out = static_cast<Uint8*>(SDL_malloc(samples.size()));
    if (!out) return nullptr;
    std::memcpy(out, samples.data(), samples.size());
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(out, static_cast<Uint32>(samples.size()));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    return chunk;
}

// Whether a sound device may be there. Probing for one where there is none
// makes the sound libraries print pages of errors.
bool MaySoundDeviceExist() {
    // A driver chosen through the environment is tried without looking for devices.
    if (SDL_getenv("SDL_AUDIODRIVER")) return true;
#if defined(__linux__)
    namespace fs = std::filesystem;
    std::error_code error;
    // The error code overload reports an unreadable path as absent instead of throwing.
    if (fs::exists("/dev/snd", error) || SDL_getenv("PULSE_SERVER")) return true;
    if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR")) {
        const fs::path dir(runtime);
        if (fs::exists(dir / "pulse" / "native", error) || fs::exists(dir / "pipewire-0", error)) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

SdlAudio::SdlAudio(bool useDevice) {
    if (useDevice && MaySoundDeviceExist() && OpenMixer()) return;
    // No device (or none wanted): the silent driver keeps everything working.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    OpenMixer();
}

bool SdlAudio::OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Asks for 44100 Hz, 16-bit stereo and a buffer of 1024 frames, about 23 ms. Allowing no
    // changes makes SDL convert for a device that differs.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        // Audio is stopped again so that the constructor's second attempt starts afresh and can
        // pick up the dummy driver hint.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_QuerySpec(&_frequency, &_format, &_channels);
    Mix_AllocateChannels(kChannelCount);
    _channelUse.assign(kChannelCount, {});
    _driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    _alive = MakeSdlLifeToken();
    _open = true;
    return true;
}

SdlAudio::~SdlAudio() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    // The life token shared with loaded clips ends after playback has stopped and before the mixer
    // closes.
    _alive.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudio::LoadClip(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!_open || bytes.empty()) return nullptr;
    // Closed here: SDL2_mixer does not close the stream of data it does not
    // recognise.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) return nullptr;
    auto native = std::make_shared<SdlClip>();
    native->chunk = chunk;
    native->mixerAlive = _alive;
    // The mixer converts clips to the output format on loading, so the output rate gives the
    // length. At 44100 Hz, two channels and 2 bytes a sample that is 176400 bytes a second, and
    // 88200 bytes last 0.5 s.
    const double bytesPerSecond = static_cast<double>(_frequency) * _channels * BytesPerSample(_format);
    const auto length = static_cast<float>(chunk->alen / bytesPerSecond);
    return std::make_shared<AudioClip>(name, length, std::static_pointer_cast<void>(native));
}

Mix_Chunk* SdlAudio::ChunkFor(const AudioClip& clip, float pitch) const {
    auto* native = static_cast<SdlClip*>(clip.GetNative().get());
    if (!native || !native->chunk) return nullptr;
    // Pitch is rounded to hundredths, which limits the copies kept per clip to keys 25 to 400. A
    // pitch of 1.004 becomes 100 and uses the original chunk; 1.5 becomes 150.
    const int key = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100.0f));
    if (key == 100) return native->chunk;
    auto it = native->pitched.find(key);
    if (it == native->pitched.end()) {
        Mix_Chunk* copy = Resample(*native->chunk, static_cast<float>(key) / 100.0f, _format, _channels);
        if (!copy) return native->chunk;
        // The copy is stored with the clip, so later plays at this pitch skip the resampling.
        it = native->pitched.emplace(key, copy).first;
    }
    return it->second;
}

int SdlAudio::CreateVoice() {
    const int id = _nextVoice++;
    _voices[id] = Voice{};
    return id;
}

void SdlAudio::DestroyVoice(int voice) {
    // Stop looks the voice up, so it has to run before the entry is erased.
    Stop(voice);
    _voices.erase(voice);
}

// Guards against stale numbers: if voice 3's sound on channel 5 has ended and voice 7 now plays
// there, voice 3 no longer owns channel 5 and must not halt it. A channel of -1 is never owned.
bool SdlAudio::Owns(int voice, int channel) const {
    return channel >= 0 && channel < static_cast<int>(_channelUse.size()) &&
           _channelUse[channel].voice == voice && Mix_Playing(channel);
}

void SdlAudio::ApplyVolume(int channel) {
    // The voice's own gain stays stored apart from the master volume, so either can change later.
    // Gain 0.5 with master 0.5 gives 0.25, or 32 of the mixer's 128 steps.
    const float gain = std::clamp(_channelUse[channel].gain * _master, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

int SdlAudio::Start(int voice, Mix_Chunk* chunk, bool loop, float gain) {
    if (!chunk) return -1;
    // Pick the channel here, so that its volume is right before it sounds.
    int channel = -1;
    for (int i = 0; i < static_cast<int>(_channelUse.size()); ++i) {
        if (!Mix_Playing(i)) {
            channel = i;
            break;
        }
    }
    // With every channel busy the new sound is dropped; nothing already playing is cut off.
    if (channel < 0) return -1;
    _channelUse[channel] = {voice, gain};
    ApplyVolume(channel);
    // The mixer's loop count is the number of repeats: -1 repeats without end, 0 plays once.
    return Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudio::StopOneShots(Voice& voice, int voiceId) {
    for (int channel : voice.oneShots) {
        if (Owns(voiceId, channel)) Mix_HaltChannel(channel);
    }
    voice.oneShots.clear();
}

void SdlAudio::Play(int voice, const AudioClip& clip, const VoiceParams& params) {
    auto it = _voices.find(voice);
    if (!_open || it == _voices.end()) return;
    // A voice has one main sound, so the old one stops first, which also frees its channel for the
    // search in Start.
    if (Owns(voice, it->second.channel)) Mix_HaltChannel(it->second.channel);
    it->second.params = params;
    it->second.channel = Start(voice, ChunkFor(clip, params.pitch), params.loop, params.gain);
}

void SdlAudio::PlayOneShot(int voice, const AudioClip& clip, const VoiceParams& params) {
    auto it = _voices.find(voice);
    if (!_open || it == _voices.end()) return;
    auto& shots = it->second.oneShots;
    // Finished shots are removed before Start, which may hand out one of their channels again.
    // Done afterwards, the old entry would look owned and the channel would be listed twice.
    std::erase_if(shots, [&](int channel) { return !Owns(voice, channel); });
    // One-shots ignore `params.loop`, and the voice's stored parameters stay as they were.
    const int channel = Start(voice, ChunkFor(clip, params.pitch), false, params.gain);
    if (channel >= 0) shots.push_back(channel);
}

void SdlAudio::Stop(int voice) {
    auto it = _voices.find(voice);
    if (!_open || it == _voices.end()) return;
    if (Owns(voice, it->second.channel)) Mix_HaltChannel(it->second.channel);
    it->second.channel = -1;
    StopOneShots(it->second, voice);
}

void SdlAudio::SetParams(int voice, const VoiceParams& params) {
    auto it = _voices.find(voice);
    if (!_open || it == _voices.end()) return;
    it->second.params = params;
    const int channel = it->second.channel;
    if (!Owns(voice, channel)) return;
    // Only the gain reaches a sound that is already playing; its chunk and loop count were fixed
    // when it started.
    _channelUse[channel].gain = params.gain;
    ApplyVolume(channel);
}

bool SdlAudio::IsPlaying(int voice) const {
    const auto it = _voices.find(voice);
    return _open && it != _voices.end() && Owns(voice, it->second.channel);
}

void SdlAudio::SetMasterVolume(float volume) {
    _master = std::clamp(volume, 0.0f, 1.0f);
    for (int channel = 0; channel < static_cast<int>(_channelUse.size()); ++channel) {
        // Idle channels are passed over, since Start sets the volume anew with the current master.
        if (_channelUse[channel].voice >= 0 && Mix_Playing(channel)) ApplyVolume(channel);
    }
}

}  // namespace platform
