/*
 * Plays a series of computer games and prints one line for each, then a summary with the number of
 * games per kind of end. SelfPlayCommand fills a shared SelfPlayOptions and RunSelfPlay does the
 * work with it. One ThaiChessSelfPlay plays all the games, so the seed is given once for the whole
 * run and not per game.
 */
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "rules/ThaiChessSelfPlay.h"
#include "tools/cli/Commands.h"

namespace {

struct SelfPlayOptions {
    int32_t games = 0;
    uint64_t seed = 1;
    int32_t maxMoves = 2000;
};

void RunSelfPlay(const SelfPlayOptions& options, CliContext& context) {
    ThaiChessSelfPlay selfPlay(options.seed, options.maxMoves);
    // Ends in their numeric order; unfinished games last.
    std::map<int32_t, int32_t> endCounts;
    int32_t unfinished = 0;
    // With 0 games the loop is skipped and only the word "summary" is printed.
    for (int32_t game = 1; game <= options.games; ++game) {
        const ThaiChessSelfPlay::Result result = selfPlay.PlayGame();
        const std::string end =
            result._isFinished ? std::string(ThaiChessEndName(result._end)) : "Unfinished";
        context.out << "game " << game << " " << end << " " << ThaiChessPlaySideName(result._winPlaySide)
                    << " " << result._moveCount << "\n";
        if (result._isFinished) {
            ++endCounts[static_cast<int32_t>(result._end)];
        } else {
            ++unfinished;
        }
        // An Error end sets the exit code, but the remaining games are still played and the game
        // is counted in the summary.
        if (result._end == ThaiChessEnd::Error) context.exitCode = 1;
    }
    context.out << "summary";
    for (const auto& [end, count] : endCounts) {
        context.out << " " << ThaiChessEndName(static_cast<ThaiChessEnd>(end)) << "=" << count;
    }
    // Left out at zero, in the same way that ends which never occurred do not appear.
    if (unfinished > 0) context.out << " Unfinished=" << unfinished;
    context.out << "\n";
}

}  // namespace

CliCommand SelfPlayCommand(CliContext& context) {
    // Shared, because the option pointers and the run function outlive this call.
    auto options = std::make_shared<SelfPlayOptions>();
    CliCommand command{"selfplay", "Play games computer against computer."};
    command.Add("--games", &options->games, "Number of games").Required().NonNegative();
    command.Add("--seed", &options->seed, "Seed of the computer's random choices").ShowDefault();
    command.Add("--max-moves", &options->maxMoves, "Moves after which a game counts as unfinished")
        .ShowDefault()
        .NonNegative();
    command.run = [options, &context](const std::vector<std::string>&) { RunSelfPlay(*options, context); };
    return command;
}
