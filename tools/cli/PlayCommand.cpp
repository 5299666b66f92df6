/*
 * Turns the command-line options of a terminal game into a PlaySession and runs it. PlayCommand
 * ties the options to a shared PlayOptions; when the command runs, RunPlay copies them over,
 * builds the source of random numbers and passes on the session's result as the exit code.
 */
#include <memory>
#include <optional>

#include "rules/ThaiChessRandom.h"
#include "tools/cli/Commands.h"
#include "tools/cli/PlaySession.h"

namespace {

struct PlayOptions {
    int32_t side = 1;
    bool local = false;
    int32_t timeMinutes = 0;
    std::string fen;
    // Empty means that no seed was given, which a plain number could not tell from a chosen seed
    // of 0.
    std::optional<uint64_t> seed;
};

void RunPlay(const PlayOptions& options, CliContext& context) {
    PlaySession::Options sessionOptions;
    sessionOptions.humanSide = options.side == 2 ? ThaiChessPlaySide::Player2 : ThaiChessPlaySide::Player1;
    sessionOptions.isLocal = options.local;
    sessionOptions.timeMinutes = options.timeMinutes;
    sessionOptions.fen = options.fen;

    // Held by a shared pointer so that copies of the lambda below draw from one generator instead
    // of each repeating the same numbers.
    auto random = std::make_shared<ThaiChessRandom>(options.seed ? ThaiChessRandom(*options.seed)
                                                                 : ThaiChessRandom::FromDevice());
    auto randomRange = [random](int32_t minInclusive, int32_t maxExclusive) {
        return random->Range(minInclusive, maxExclusive);
    };
    PlaySession session(context.in, context.out, sessionOptions, randomRange, ChessSteadyClock::Instance());
    context.exitCode = session.Run();
}

}  // namespace

CliCommand PlayCommand(CliContext& context) {
    auto options = std::make_shared<PlayOptions>();
    CliCommand command{"play", "Play in the terminal against the computer, or two people."};
    command.Add("--side", &options->side, "Your side against the computer: 1 moves first")
        .OneOf({1, 2})
        .ShowDefault();
    command.Add("--local", &options->local, "Two people on one terminal").Excludes("--side");
    // The range applies to a typed value; without the option timeMinutes stays 0, which means no
    // clock.
    command.Add("--time", &options->timeMinutes, "Think time per side in minutes (default: no clock)")
        .Range(1, 600);
    command.Add("--fen", &options->fen, "Start from this position instead of the standard one");
    command.Add("--seed", &options->seed, "Seed of the computer's random choices");
    command.run = [options, &context](const std::vector<std::string>&) { RunPlay(*options, context); };
    return command;
}
