/*
 * Builds PNG and WAV bytes in memory and writes bytes or text to disk, so tests need no stored
 * media. The two integer writers cover the formats' byte orders: PNG numbers are big-endian, RIFF
 * numbers little-endian.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Small media files for tests: just enough header for the headless backend.
namespace media_fixtures {

inline void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Lowest byte first: 8000 is 0x1F40, so four bytes come out as 40 1F 00 00. The count must not
// exceed 4, the width of the value.
inline void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A PNG signature and IHDR chunk of the given size.
inline std::vector<uint8_t> Png(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The chunk length counts the data alone, 4 + 4 + 5 bytes, without the tag and the CRC.
    PutBigEndian32(out, 13);
    for (char c : std::string("IHDR")) out.push_back(static_cast<uint8_t>(c));
    PutBigEndian32(out, width);
    PutBigEndian32(out, height);
    // Eight bits per channel, colour type 6 (RGBA), then default compression and filter and no
    // interlacing.
    for (uint8_t b : {8, 6, 0, 0, 0}) out.push_back(b);
    PutBigEndian32(out, 0);  // CRC, not checked
    return out;
}

// A silent 16-bit mono WAV of the given length.
inline std::vector<uint8_t> Wav(float seconds, uint32_t sampleRate = 8000) {
    // Cut to whole samples before doubling, so the size is always even: 0.5 s at 8000 Hz is 4000
    // samples or 8000 bytes.
    const uint32_t dataSize = static_cast<uint32_t>(seconds * static_cast<float>(sampleRate)) * 2;
    std::vector<uint8_t> out;
    auto tag = [&out](const char* text) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
    };
    tag("RIFF");
    // The size of what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    PutLittleEndian(out, 36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, sampleRate, 4);
    // Bytes per second, followed by bytes per sample frame and bits per sample; the three must
    // agree.
    PutLittleEndian(out, sampleRate * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    tag("data");
    PutLittleEndian(out, dataSize, 4);
    out.resize(out.size() + dataSize, 0);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Opening a stream does not create folders, so they are made first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace media_fixtures
