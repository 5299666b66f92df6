/*
 * Holds the fixed table of level settings and looks rows up by level number.
 */
#include "rules/search/Levels.h"

#include <algorithm>
#include <array>

#include "rules/search/Player.h"

namespace search {
namespace {

constexpr std::array<LevelSettings, 8> kLevels = {{
    {1, 1, 0, 0, "SID_COM_EASY"},
    {2, 1, 150, 1000, "SID_COM_LEVEL_2"},
    {3, 2, 60, 1000, "SID_COM_LEVEL_3"},
    {4, 3, 25, 1000, "SID_COM_LEVEL_4"},
    {5, 4, 0, 1000, "SID_COM_LEVEL_5"},
    {6, 6, 0, 1000, "SID_COM_LEVEL_6"},
    {7, 8, 0, 1000, "SID_COM_LEVEL_7"},
    {8, 0, 0, 1000, "SID_COM_LEVEL_8"},
}};

// Ties the row count to the level range, so that the index below stays inside the table.
static_assert(kLevels.size() == Player::kMaxLevel - Player::kMinLevel + 1);

}  // namespace

const LevelSettings& SettingsOfLevel(int level) {
    // Clamping comes before the shift to a zero-based index: 0 gives the first row and 12 the
    // last.
    return kLevels[static_cast<size_t>(std::clamp(level, Player::kMinLevel, Player::kMaxLevel) - 1)];
}

}  // namespace search
