#pragma once

#include <cstdint>
#include <string>

// The user's settings, kept in the preference store.
class SettingsData {
public:
    // The default of both volumes.
    static constexpr float DEF_SOUND_VOL = 0.5f;

    bool _isBgmOn = true;
    float _bgmVol = DEF_SOUND_VOL;
    bool _isSfxOn = true;
    float _sfxVol = DEF_SOUND_VOL;
    // Renderer quality level, 0 to 4 (clamped when applied).
    int32_t _graphicsInd = 2;
    // 0: the platform's default.
    int32_t _frameRate = 0;
    std::string _lang = "en";
    // The play scene asks to confirm each move.
    bool _isConfirmMove = false;
    // Chat is shown during matches.
    bool _isChatTurnOn = true;

    // Reads "isBgmOn", "bgmVol", "isSfxOn", "sfxVol", "graphicsInd",
    // "frameRate", "lang", "isConfirmMove" and "isChatTurnOn" with the
    // defaults above.
    void ReadFromPrefs();
    // Writes them (booleans as 0/1 integers, volumes as floats).
    void SaveToPrefs() const;
    int32_t GetQualityLevel() const { return _graphicsInd; }

    bool operator==(const SettingsData&) const = default;
};
