/*
 * Counts the leaf positions of the legal-move tree and prints the total, optionally split by first
 * move. PerftCommand ties the options to a shared PerftOptions and stores a run function that
 * hands them to RunPerft. Counts go to context.out and timing to context.err, so a script can read
 * the counts alone.
 */
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "rules/ThaiChessNotation.h"
#include "rules/ThaiChessPerft.h"
#include "tools/cli/CliPosition.h"
#include "tools/cli/Commands.h"

namespace {

struct PerftOptions {
    int32_t depth = 0;
    std::string fen;
    bool divide = false;
    bool stats = false;
};

void RunPerft(const PerftOptions& options, CliContext& context) {
    ThaiChessCtrl ctrl;
    ctrl.Init();
    if (!CliPosition::Load(ctrl, options.fen, context)) return;
    const ThaiChessPlaySide side = ctrl._data._turnPlaySide;
    ThaiChessPerft perft(ctrl._board);

    // Started after the position is loaded, so the time covers the count and, with --divide, the
    // printing of its lines.
    const auto start = std::chrono::steady_clock::now();
    uint64_t nodes = 0;
    if (options.divide) {
        const auto divide = perft.Divide(side, options.depth);
        if (!divide) return CliPosition::Fail(context, "the legal moves cannot be computed");
        for (const auto& [moveData, count] : *divide) {
            context.out << ThaiChessNotation::MoveDataText(moveData) << ": " << count << "\n";
            nodes += count;
        }
        // At depth 0 the position itself is the one leaf, so the total is 1 whatever the loop
        // above added up.
        if (options.depth <= 0) nodes = 1;
    } else {
        const auto count = perft.Count(side, options.depth);
        if (!count) return CliPosition::Fail(context, "the legal moves cannot be computed");
        nodes = *count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    context.out << nodes << "\n";
    if (options.stats) {
        // A short count can measure as 0 seconds; the test keeps the rate from dividing by zero.
        const double nps = seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
        context.err << "nodes " << nodes << " time " << static_cast<int64_t>(seconds * 1000) << " ms nps "
                    << static_cast<int64_t>(nps) << "\n";
    }
}

}  // namespace

CliCommand PerftCommand(CliContext& context) {
    // Shared, because the option pointers and the run function still need it after this function
    // returns.
    auto options = std::make_shared<PerftOptions>();
    CliCommand command{"perft", "Count the leaf positions of the legal-move tree."};
    command.Add("depth", &options->depth, "Depth in plies (0 counts the position itself)")
        .Required()
        .NonNegative();
    command.Add("fen", &options->fen, "Position in FEN, quoted (default: the starting position)");
    command.Add("--divide", &options->divide, "Print the count below each legal move first");
    command.Add("--stats", &options->stats, "Print the time taken and nodes per second on standard error");
    command.run = [options, &context](const std::vector<std::string>&) { RunPerft(*options, context); };
    return command;
}
