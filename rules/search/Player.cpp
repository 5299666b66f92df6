/*
 * Creates the player that fits a level and offers a plain material score for a position. Seed 0
 * asks for a device seed; another value is passed to the generator as given.
 */
#include "rules/search/Player.h"

#include <algorithm>

#include "rules/search/LevelOnePlayer.h"
#include "rules/search/Levels.h"
#include "rules/search/SearchPlayer.h"

namespace search {

std::unique_ptr<Player> Player::ForLevel(int level, uint64_t seed) {
    ThaiChessRandom random = seed == 0 ? ThaiChessRandom::FromDevice() : ThaiChessRandom(seed);
    const LevelSettings& settings = SettingsOfLevel(level);
    // The test uses the clamped level, so a request below 1 also gets this player.
    if (settings.level == 1) return std::make_unique<LevelOnePlayer>(random);
    return std::make_unique<SearchPlayer>(settings, random);
}

int MaterialScore(const Position& position) {
    static constexpr int kValue[kKindCount] = {0, 100, 180, 180, 250, 300, 500, 0};
    int score = 0;
    for (int kind = Pawn; kind < King; ++kind) {
        // The table is indexed by kind, so its order must follow PieceKind.
        const int difference = CountBits(position.Pieces(White, static_cast<PieceKind>(kind))) -
                               CountBits(position.Pieces(Black, static_cast<PieceKind>(kind)));
        score += difference * kValue[kind];
    }
    return position.SideToMove() == White ? score : -score;
}

}  // namespace search
