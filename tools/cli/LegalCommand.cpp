/*
 * Answers a FEN with one line, either the legal moves or a text that starts with "error: ". A
 * single position comes from the argument, and its failure goes to the error stream with exit
 * status 1. Batch mode reads standard input to its end, reuses one controller for all lines and
 * leaves the exit status alone.
 */
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "tools/cli/CliPosition.h"
#include "tools/cli/Commands.h"

namespace {

struct LegalOptions {
    std::string fen;
    bool batch = false;
};

// The legal moves of the side to move, or false with the reason.
bool LegalLine(ThaiChessCtrl& ctrl, const std::string& fen, std::string& line) {
    std::string error;
    if (!ThaiChessFen::Load(ctrl, fen, error)) {
        line = "error: " + error;
        return false;
    }
    if (!ctrl.CalcMovableDatas()) {
        line = "error: the legal moves cannot be computed";
        return false;
    }
    line = ThaiChessNotation::MoveListText(ctrl._movableDatas);
    return true;
}

void RunLegal(const LegalOptions& options, CliContext& context) {
    ThaiChessCtrl ctrl;
    ctrl.Init();
    std::string line;
    if (!options.batch) {
        // An empty argument means the starting position; batch lines get no such default here.
        const std::string fen = options.fen.empty() ? std::string(ThaiChessFen::START_FEN) : options.fen;
        if (!LegalLine(ctrl, fen, line)) {
            context.err << line << "\n";
            context.exitCode = 1;
            return;
        }
        context.out << line << "\n";
        return;
    }
    // One answer line per input line, so that a script can pair them up.
    std::string input;
    while (std::getline(context.in, input)) {
        // The result is not needed: on failure `line` already holds the error text, so the answers
        // still match the input line for line.
        LegalLine(ctrl, CliPosition::Trim(input), line);
        context.out << line << "\n";
    }
    context.out.flush();
}

}  // namespace

CliCommand LegalCommand(CliContext& context) {
    auto options = std::make_shared<LegalOptions>();
    CliCommand command{"legal", "Print the legal moves of the side to move, in generation order."};
    command.Add("fen", &options->fen, "Position in FEN, quoted (default: the starting position)");
    command.Add("--batch", &options->batch, "Read one FEN a line from standard input, answer one line each")
        .Excludes("fen");
    command.run = [options, &context](const std::vector<std::string>&) { RunLegal(*options, context); };
    return command;
}
