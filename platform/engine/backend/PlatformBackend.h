#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/RuntimePlatform.h"
#include "framework/util/TeskHandle.h"
#include "platform/engine/backend/PlatformEvent.h"
#include "platform/engine/math/Vector2.h"

namespace platform {

class AudioClip;
class Engine;
class Font;
class Texture;

// Device identity, directories, clock and operating-system services.
class ISystemBackend {
public:
    virtual ~ISystemBackend() = default;
    virtual RuntimePlatform GetPlatform() const = 0;
    virtual std::string GetPersistentDataPath() const = 0;
    virtual std::string GetDataPath() const = 0;
    // Root of the packaged resources ("resources/").
    virtual std::string GetResourcesPath() const = 0;
    virtual std::string GetDeviceUniqueIdentifier() const = 0;
    // Monotonic seconds since the backend started.
    virtual double GetRealtime() const = 0;
    // Blocks until GetRealtime() reaches `realtime` (frame pacing).
    virtual void SleepUntil(double realtime) = 0;
    // Opens an address in the system's browser; false when it could not.
    virtual bool OpenUrl(const std::string& url) = 0;

    // Native bridges of the phone platforms. Elsewhere they do nothing.
    virtual TeskHandle GetAndroidActivity() = 0;
    virtual void CallAndroidActivity(const std::string& method, const std::vector<std::string>& args) = 0;
    // An integer system setting (Android "accelerometer_rotation"); none when
    // it cannot be read.
    virtual std::optional<int> ReadSystemSetting(const std::string& name) = 0;
    virtual void CallIos(const std::string& function, const std::vector<std::string>& args) = 0;
};

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown, AutoRotation };

// The window (desktop) or the whole screen (phones).
class IWindowBackend {
public:
    virtual ~IWindowBackend() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual float GetDpi() const = 0;
    virtual void SetOrientation(ScreenOrientation orientation) = 0;
    // Which orientations AutoRotation may turn to.
    virtual void SetAutoRotation(bool landscapeLeft, bool landscapeRight, bool portrait,
                                 bool portraitUpsideDown) = 0;
};

// Draws the scene graph and owns the GPU side of textures.
class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;
    // Decodes image bytes (PNG, JPEG, SVG); nullptr when they are not an image.
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& name,
                                                 const std::vector<uint8_t>& bytes) = 0;
    // 0: no vertical sync; 1: wait for every vertical blank.
    virtual void SetVSyncCount(int count) = 0;
    // Draws every camera's view of the engine's scenes and presents it.
    virtual void RenderFrame(const Engine& engine) = 0;
};

// Fonts and text measurement for the UI toolkit.
class ITextBackend {
public:
    virtual ~ITextBackend() = default;
    // nullptr when the bytes are not a font.
    virtual std::shared_ptr<Font> LoadFont(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
    // Size in pixels of `text` (UTF-8) set in `font` at `pointSize`.
    virtual Vector2 MeasureText(const Font& font, int pointSize, const std::string& text) = 0;
};

// Gain, pitch and looping of one voice; the master volume is applied on top.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool operator==(const VoiceParams&) const = default;
};

// Sound playback. A voice belongs to one audio source.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // Decodes sound bytes (WAV, OGG, MP3); nullptr when they are not a sound.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& name,
                                                const std::vector<uint8_t>& bytes) = 0;
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // Starts `clip` on the voice from the beginning, replacing what it played.
    virtual void Play(int voice, const AudioClip& clip, const VoiceParams& params) = 0;
    // Plays `clip` once on top of whatever the voice plays.
    virtual void PlayOneShot(int voice, const AudioClip& clip, const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetParams(int voice, const VoiceParams& params) = 0;
    // True while the clip started by Play sounds.
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetMasterVolume(float volume) = 0;
};

// One backend per kind of device: the headless one for tests, the SDL one
// for the desktop. The engine reaches the device only through it.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual ISystemBackend& System() = 0;
    virtual IWindowBackend& Window() = 0;
    virtual IRenderBackend& Renderer() = 0;
    virtual ITextBackend& Text() = 0;
    virtual IAudioBackend& Audio() = 0;
    // Appends what happened since the last call, oldest first.
    virtual void PollEvents(std::vector<PlatformEvent>& events) = 0;
};

}  // namespace platform
