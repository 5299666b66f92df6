/*
 * Two sets of criteria are tested field by field, with 0 or None meaning no preference, and the
 * open values are then settled into concrete room terms. Agree checks nothing itself: given two
 * different non-zero channels, it would simply take the first, so Compatible has to pass
 * beforehand.
 */
#include "server/master/lobby/MatchRules.h"

#include <cmath>

#include "framework/encoding/TeskUtf8.h"
#include "rules/ThaiChessUtil.h"

namespace MatchRules {
namespace {

bool OpenOrEqual(int32_t a, int32_t b) {
    return a == 0 || b == 0 || a == b;
}

// The boundary counts as within: a limit of 100 accepts a difference of 100.0 and refuses 100.5.
bool LimitHolds(int32_t limit, double difference) {
    return limit <= 0 || static_cast<double>(limit) >= difference;
}

}  // namespace

bool Compatible(const Seeker& a, const Seeker& b) {
    const FindInfo& x = a.find;
    const FindInfo& y = b.find;
    if (!OpenOrEqual(x._channelId, y._channelId)) return false;
    if (x._playSide != ThaiChessPlaySide::None && y._playSide != ThaiChessPlaySide::None &&
        x._playSide == y._playSide)
        return false;
    if (!OpenOrEqual(x._thinkTimeMinute, y._thinkTimeMinute)) return false;
    if (x._ratingType != RatingType::None && y._ratingType != RatingType::None &&
        x._ratingType != y._ratingType)
        return false;
    const double difference = std::fabs(a.points - b.points);
    // Both limits must hold, so the tighter one decides: 1500 and 1620 points with limits 200 and
    // 100 differ by 120 and fail.
    return LimitHolds(x._limitDiffPoint, difference) && LimitHolds(y._limitDiffPoint, difference);
}

bool WithinLimit(const FindInfo& owner, double ownerPoints, double joinerPoints) {
    return LimitHolds(owner._limitDiffPoint, std::fabs(ownerPoints - joinerPoints));
}

Terms Agree(const FindInfo& a, const FindInfo& b) {
    Terms terms;
    const int32_t channel = a._channelId != 0 ? a._channelId : b._channelId;
    terms.channel = channel != 0 ? channel : 1;
    const int32_t minutes = a._thinkTimeMinute != 0 ? a._thinkTimeMinute : b._thinkTimeMinute;
    terms.thinkMinutes = minutes > 0 ? minutes : 10;
    terms.isNoRate = a._ratingType == RatingType::NoRate || b._ratingType == RatingType::NoRate;
    terms.sideA =
        a._playSide != ThaiChessPlaySide::None ? a._playSide : ThaiChessUtil::GetFoePlaySide(b._playSide);
    terms.sideB =
        b._playSide != ThaiChessPlaySide::None ? b._playSide : ThaiChessUtil::GetFoePlaySide(a._playSide);
    return terms;
}

// The default FindInfo plays the second party, so its defaults must stay open or they would leak
// into the terms.
Terms Alone(const FindInfo& a) {
    return Agree(a, FindInfo{});
}

std::string CutName(std::string_view raw, size_t maxCodePoints) {
    return TeskUtf8::CutCodePoints(raw, maxCodePoints);
}

}  // namespace MatchRules
