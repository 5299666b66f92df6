#pragma once

#include <SDL2/SDL_render.h>

#include <memory>

#include "platform/engine/resource/Texture.h"
#include "platform/sdl/render/SdlLifeToken.h"

namespace platform {

// The native side of a Texture made by the SDL renderer.
struct SdlTextureHandle {
    SDL_Texture* texture = nullptr;
    SdlLifeWatch rendererAlive;
    // No pixel of the picture is transparent: drawn at full alpha it needs
    // no blending, which costs much per pixel without a GPU.
    bool opaque = false;

    SdlTextureHandle(SDL_Texture* sdlTexture, SdlLifeWatch alive, bool isOpaque)
        : texture(sdlTexture), rendererAlive(std::move(alive)), opaque(isOpaque) {}
    SdlTextureHandle(const SdlTextureHandle&) = delete;
    SdlTextureHandle& operator=(const SdlTextureHandle&) = delete;
    ~SdlTextureHandle() {
        if (texture && !rendererAlive.expired()) SDL_DestroyTexture(texture);
    }

    // The handle of `texture`, or nullptr when another backend made it or
    // its renderer is gone.
    static const SdlTextureHandle* HandleOf(const Texture* texture) {
        if (!texture || !texture->GetNative()) return nullptr;
        const auto* handle = static_cast<const SdlTextureHandle*>(texture->GetNative().get());
        return handle->rendererAlive.expired() ? nullptr : handle;
    }
    // Sets the blending that drawing `texture` at `alpha` needs.
    static void PrepareBlend(SDL_Texture* texture, bool opaqueTexture, Uint8 alpha) {
        SDL_SetTextureBlendMode(texture,
                                opaqueTexture && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
};

}  // namespace platform
