#pragma once

#include <optional>
#include <string>

// The Elo difference a match score implies, with its 95% margin from the
// spread of the game results.
struct EloEstimate {
    int games = 0;
    double score = 0;  // points per game, 0..1
    // Absent when every game was won (or every game lost): the difference
    // is then unbounded on one side and only `bound` is known.
    std::optional<double> elo;
    double margin = 0;
    // With every game won (lost): the lowest (highest) difference at 95%.
    double bound = 0;

    static EloEstimate From(int wins, int losses, int draws);
    // "Elo difference: +35.2 +/- 60.1 (95%)" and the forms for a clean score.
    std::string Text() const;
};

// The Elo difference of a score per game strictly between 0 and 1.
double EloOfScore(double score);
