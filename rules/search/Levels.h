#pragma once

#include <cstdint>
#include <string_view>

namespace search {

// What a computer level may do. Level 1 is the one-ply player; levels 2 to
// 8 search, each deeper than the one before; the lowest of them play a
// random move among those close to the best.
struct LevelSettings {
    int level = 1;
    int maxDepth = 0;         // plies; 0 = as deep as the time allows
    int noiseCentipawns = 0;  // see SearchSettings
    // The time per move when the caller gives no limit (the game's own
    // computer opponent, "go" without limits).
    int64_t defaultMoveTimeMs = 0;
    // The text id of the level's name in the language tables.
    std::string_view nameSid;
};

// The preference-store key of the level chosen for games against the
// computer (an int from 1 to 8, default 1), and the text id of the level
// row's title in the play-settings dialog.
inline constexpr std::string_view kLevelPreferenceKey = "aiLevel";
inline constexpr std::string_view kLevelTitleSid = "SID_COM_LEVEL";

// The settings of a level, clamped to 1..8.
const LevelSettings& SettingsOfLevel(int level);

}  // namespace search
