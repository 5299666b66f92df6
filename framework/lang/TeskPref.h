#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The persistent key/value store: one JSON object in one file ("pref.json"
// under the persistent directory). Values set live in memory until Save.
// Every change and every save holds one lock, because a timer thread saves
// too.
class TeskPref {
public:
    static void Init(const std::filesystem::path& filePath);
    // Reads the file. A missing file leaves the store unchanged; a file that
    // cannot be read or does not hold a JSON object leaves an empty store
    // (logged as an error) that the next save replaces.
    static void Load();
    // Writes the store when it changed since the last save. A failure to
    // write throws std::system_error (the store stays dirty).
    static void Save();
    static void Clear();
    // Deletes the file; the store in memory stays as it is.
    static void Delete();
    static void DeleteKey(std::string_view key);

    static void SetString(std::string_view key, const std::string& val);
    static void SetInt(std::string_view key, int32_t val);
    static void SetFloat(std::string_view key, float val);
    // A missing key yields the default; a value that does not parse yields 0.
    static std::string GetString(std::string_view key, const std::string& defVal = "");
    static int32_t GetInt(std::string_view key, int32_t defVal = 0);
    static float GetFloat(std::string_view key, float defVal = 0.0f);

    static bool HasKey(std::string_view key);
    static bool IsDirty();
};
