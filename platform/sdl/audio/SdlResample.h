#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Interleaved audio frames played `pitch` times faster (pitch 0.5: twice as
// long and an octave lower), by linear interpolation between neighbouring
// frames. `format` is an SDL audio format: 16-bit signed and 32-bit float
// samples are interpolated, other formats take the nearest earlier frame.
// Empty when there are fewer than two frames in or out.
std::vector<uint8_t> ResampleFrames(const uint8_t* data, size_t bytes, float pitch, uint16_t format,
                                    int channels);

}  // namespace platform
