#pragma once

#include <SDL2/SDL_mixer.h>

#include <map>

#include "platform/sdl/render/SdlLifeToken.h"

namespace platform {

// The mixer's form of a clip, and its resampled copies for other pitches
// (keyed by the pitch in hundredths).
struct SdlClip {
    Mix_Chunk* chunk = nullptr;
    std::map<int, Mix_Chunk*> pitched;
    SdlLifeWatch mixerAlive;

    SdlClip() = default;
    SdlClip(const SdlClip&) = delete;
    SdlClip& operator=(const SdlClip&) = delete;
    ~SdlClip() {
        if (mixerAlive.expired()) return;
        for (auto& [pitch, copy] : pitched) Mix_FreeChunk(copy);
        if (chunk) Mix_FreeChunk(chunk);
    }
};

}  // namespace platform
