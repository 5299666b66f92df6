/*
 * Turns win, loss and draw counts into an Elo difference and a line of text. From first computes
 * the points per game, then fills elo and margin from the spread of results or, when one side won
 * every game, leaves elo empty and fills bound. Text chooses its wording by which of these was
 * set.
 */
#include "tools/match/EloEstimate.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr double kZ95 = 1.959964;
}

double EloOfScore(double score) {
    return -400.0 * std::log10(1.0 / score - 1.0);
}

EloEstimate EloEstimate::From(int wins, int losses, int draws) {
    EloEstimate estimate;
    estimate.games = wins + losses + draws;
    if (estimate.games == 0) return estimate;
    const double n = estimate.games;
    const double p = (wins + 0.5 * draws) / n;
    estimate.score = p;
    if (wins == estimate.games || losses == estimate.games) {
        // No result against the run: the exact binomial bound for zero
        // results of the other kind in n games.
        const double edge = 1.0 - std::pow(0.05, 1.0 / n);
        // The edge is the loser's highest plausible score, so the sign flips for a winner: 10 wins
        // of 10 give an edge of 0.259 and a bound of about +182.7.
        estimate.bound = wins == estimate.games ? EloOfScore(edge) * -1.0 : EloOfScore(edge);
        return estimate;
    }
    const double variance = (wins * (1 - p) * (1 - p) + losses * p * p + draws * (0.5 - p) * (0.5 - p)) / n;
    const double deviation = std::sqrt(variance / n);
    // EloOfScore needs a score strictly between 0 and 1, and few games can push the interval past
    // that: one win and one loss give 0.5 - 0.69, which is clamped to 1e-9.
    const double low = std::max(p - kZ95 * deviation, 1e-9);
    const double high = std::min(p + kZ95 * deviation, 1 - 1e-9);
    estimate.elo = EloOfScore(p) + 0.0;  // no "-0.0" for an even score
    estimate.margin = (EloOfScore(high) - EloOfScore(low)) / 2;
    return estimate;
}

std::string EloEstimate::Text() const {
    char text[160];
    // Must come first: with no games elo is empty and score is 0, which would otherwise print as
    // -inf.
    if (games == 0) return "Elo difference: no games";
    if (elo) {
        std::snprintf(text, sizeof text, "Elo difference: %+.1f +/- %.1f (95%%)", *elo, margin);
    } else if (score >= 1.0) {
        std::snprintf(text, sizeof text, "Elo difference: +inf, at least %+.1f (95%%)", bound);
    } else {
        std::snprintf(text, sizeof text, "Elo difference: -inf, at most %+.1f (95%%)", bound);
    }
    return text;
}
