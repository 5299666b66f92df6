#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/player/FindInfo.h"

// The quick match's compatibility rules and the room terms two requests
// agree on, and the cutting of room names. Pure functions.
namespace MatchRules {

// One side of a possible pairing: the criteria and the player's points.
struct Seeker {
    FindInfo find;
    double points = 0;
};

// Whether two requests may be paired (relations are checked by the caller):
// channel, side, think time and rating equal or either open (0 / None),
// sides complementary, and each non-zero point limit at least the
// difference of the two players' points.
bool Compatible(const Seeker& a, const Seeker& b);

// Whether `joiner` meets the point limit of the room's `owner` criteria.
bool WithinLimit(const FindInfo& owner, double ownerPoints, double joinerPoints);

struct Terms {
    int32_t channel = 1;
    int32_t thinkMinutes = 10;
    bool isNoRate = false;
    // The wanted side of each; None when either may take either side.
    ThaiChessPlaySide sideA = ThaiChessPlaySide::None;
    ThaiChessPlaySide sideB = ThaiChessPlaySide::None;
};

// The room two compatible requests make: the non-zero channel (both 0: 1),
// the non-zero think time (both 0: 10 minutes), no rating when either asks
// for none, and each side its wanted one or the complement of the other's.
Terms Agree(const FindInfo& a, const FindInfo& b);
// The terms of one request alone (a private room, the computer opponent).
Terms Alone(const FindInfo& a);

// `text` cut to at most `maxCodePoints` code points without leaving a
// combining mark (Thai vowels above and below, tone marks) apart from its
// letter, or a Thai leading vowel without the letter it precedes. Malformed
// UTF-8 is replaced first.
std::string CutName(std::string_view text, size_t maxCodePoints);

}  // namespace MatchRules
