#pragma once

#include <cstdint>

#include "data/player/ChaStats.h"

// Rating points and coins of one seat after a match.
namespace HostRatings {

// Score of a seat: 1 win, 0.5 draw, 0 loss (a leave counts as a loss).
// Δ = K (S − E), E = 1 / (1 + 10^((R_opponent − R) / 400)); K is 40 below 30
// rated games, 20 after, 10 once the highest point reached 2400. Not rounded.
double PointChange(const ChaStats& own, double opponentPoint, double score);
int32_t KFactor(const ChaStats& own);

// Coins: win 10, draw 5, loss 2, a leaver 0; nothing below 4 plies; capped by
// what the seat may still earn today.
int32_t CoinChange(double score, bool isLeaver, int32_t plies, int32_t coinsLeftToday);

}  // namespace HostRatings
