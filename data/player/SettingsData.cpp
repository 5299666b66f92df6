/*
 * Loads and stores the user's settings, one preference key per field, with the same key and value
 * form in both methods.
 */
#include "data/player/SettingsData.h"

#include "framework/lang/TeskPref.h"

void SettingsData::ReadFromPrefs() {
    // A fresh object supplies the fallbacks, so they come from the member initialisers in the
    // class. A key that is missing resets its field to the default and does not keep the value
    // held before the call.
    const SettingsData defaults;
    // Flags are stored as integers; a stored 2 also reads as on.
    _isBgmOn = TeskPref::GetInt("isBgmOn", defaults._isBgmOn ? 1 : 0) != 0;
    _bgmVol = TeskPref::GetFloat("bgmVol", defaults._bgmVol);
    _isSfxOn = TeskPref::GetInt("isSfxOn", defaults._isSfxOn ? 1 : 0) != 0;
    _sfxVol = TeskPref::GetFloat("sfxVol", defaults._sfxVol);
    _graphicsInd = TeskPref::GetInt("graphicsInd", defaults._graphicsInd);
    _frameRate = TeskPref::GetInt("frameRate", defaults._frameRate);
    _lang = TeskPref::GetString("lang", defaults._lang);
    _isConfirmMove = TeskPref::GetInt("isConfirmMove", defaults._isConfirmMove ? 1 : 0) != 0;
    _isChatTurnOn = TeskPref::GetInt("isChatTurnOn", defaults._isChatTurnOn ? 1 : 0) != 0;
}

void SettingsData::SaveToPrefs() const {
    TeskPref::SetInt("isBgmOn", _isBgmOn ? 1 : 0);
    TeskPref::SetFloat("bgmVol", _bgmVol);
    TeskPref::SetInt("isSfxOn", _isSfxOn ? 1 : 0);
    TeskPref::SetFloat("sfxVol", _sfxVol);
    TeskPref::SetInt("graphicsInd", _graphicsInd);
    TeskPref::SetInt("frameRate", _frameRate);
    TeskPref::SetString("lang", _lang);
    TeskPref::SetInt("isConfirmMove", _isConfirmMove ? 1 : 0);
    TeskPref::SetInt("isChatTurnOn", _isChatTurnOn ? 1 : 0);
}
