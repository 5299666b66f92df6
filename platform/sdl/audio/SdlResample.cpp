/*
 * Changes the speed of raw interleaved audio by walking the input in steps of the pitch and
 * blending the two frames around each position.
 */
#include "platform/sdl/audio/SdlResample.h"

#include <SDL2/SDL_audio.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

std::vector<uint8_t> ResampleFrames(const uint8_t* data, size_t bytes, float pitch, uint16_t format,
                                    int channels) {
    const int sampleBytes = SDL_AUDIO_BITSIZE(format) / 8;
    if (!data || pitch <= 0.0f || channels <= 0 || sampleBytes <= 0) return {};
    const size_t frameBytes = static_cast<size_t>(sampleBytes) * static_cast<size_t>(channels);
    // The division drops a partial frame at the end of the data.
    const size_t frames = bytes / frameBytes;
    // 100 frames at pitch 2 give 50, at pitch 0.5 they give 200.
    const auto outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames < 2) return {};
    std::vector<uint8_t> out(outFrames * frameBytes);
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * pitch;
        const size_t i0 = std::min(static_cast<size_t>(at), frames - 1);
        // The last input frame has no successor to blend with, so it is held: 100 frames at pitch
        // 0.5 end at position 99.5, where i0 and i1 are both 99.
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const auto t = static_cast<float>(at - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c) {
            const uint8_t* a = data + i0 * frameBytes + static_cast<size_t>(c * sampleBytes);
            const uint8_t* b = data + i1 * frameBytes + static_cast<size_t>(c * sampleBytes);
            uint8_t* dst = out.data() + i * frameBytes + static_cast<size_t>(c * sampleBytes);
            if (format == AUDIO_S16SYS) {
                int16_t va, vb;
                // Samples go through memcpy because the byte pointers need not be aligned for the
                // sample type.
                std::memcpy(&va, a, 2);
                std::memcpy(&vb, b, 2);
                const auto v = static_cast<int16_t>(std::lround(va + (vb - va) * t));
                std::memcpy(dst, &v, 2);
            } else if (format == AUDIO_F32SYS) {
                float va, vb;
                std::memcpy(&va, a, 4);
                std::memcpy(&vb, b, 4);
                const float v = va + (vb - va) * t;
                std::memcpy(dst, &v, 4);
            } else {
                std::memcpy(dst, a, static_cast<size_t>(sampleBytes));
            }
        }
    }
    return out;
}

}  // namespace platform
