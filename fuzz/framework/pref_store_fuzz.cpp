// The preference store on any file: loading never throws (an unusable file
// leaves an empty store), the getters read any stored value, and what the
// store holds after a save loads again unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/lang/TeskPref.h"
#include "support/FuzzCheck.h"

namespace {

// The store's folder, one per process, removed at exit.
struct PrefDir {
    std::filesystem::path dir;
    ~PrefDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

std::filesystem::path PrefPath() {
    static PrefDir folder;
    static const std::filesystem::path path = [] {
        // Memory-backed when there is one: the store is written several times per input.
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        auto dir = base / ("thaichess-fuzz-pref-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        folder.dir = dir;
        return dir / "pref.json";
    }();
    return path;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kKeys[] = {"lang", "isBgmOn", "bgmVol", "graphicsInd", "select", "loginData", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = PrefPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TeskPref::Init(path);
    TeskPref::Clear();
    TeskPref::Load();
    for (const char* key : kKeys) {
        (void)TeskPref::GetString(key, "d");
        (void)TeskPref::GetInt(key, 7);
        (void)TeskPref::GetFloat(key, 7.0f);
        (void)TeskPref::HasKey(key);
    }

    // A change forces a save; the saved store must load back the same.
    TeskPref::SetInt("fuzzMark", 1);
    TeskPref::Save();
    const std::string saved = ReadText(path);
    TeskPref::Clear();
    TeskPref::Load();
    TeskPref::SetInt("fuzzMark", 1);
    TeskPref::Save();
    FUZZ_CHECK(ReadText(path) == saved, "a saved store loads and saves the same:\n  " + saved);
    return 0;
}
