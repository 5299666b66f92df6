/*
 * Works out the rating points and coins one seat gains or loses in a match.
 */
#include "server/host/room/HostRatings.h"

#include <algorithm>
#include <cmath>

namespace HostRatings {

int32_t KFactor(const ChaStats& own) {
    if (own._highestPoint >= 2400.0) return 10;
    return own.GetTotalPlay() < 30 ? 40 : 20;
}

double PointChange(const ChaStats& own, double opponentPoint, double score) {
    // At equal points the expectation is 0.5, so a win with K 40 brings 40 * (1 - 0.5) = 20
    // points.
    const double expectation = 1.0 / (1.0 + std::pow(10.0, (opponentPoint - own._point) / 400.0));
    return KFactor(own) * (score - expectation);
}

int32_t CoinChange(double score, bool isLeaver, int32_t plies, int32_t coinsLeftToday) {
    if (isLeaver || plies < 4) return 0;
    const int32_t coins = score >= 1.0 ? 10 : score > 0.0 ? 5 : 2;
    return std::clamp(coins, 0, std::max(0, coinsLeftToday));
}

}  // namespace HostRatings
