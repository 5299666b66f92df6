/*
 * Turns a whole JSON game record from standard input into one FEN line: the text is parsed, loaded
 * into a fresh controller and written out from the controller's data. A step that fails reports
 * through CliPosition::Fail and returns before the FEN is printed.
 */
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include "framework/json/TeskJson.h"
#include "rules/ThaiChessFen.h"
#include "tools/cli/CliPosition.h"
#include "tools/cli/Commands.h"

namespace {

void RunFen(CliContext& context) {
    // Reads to the end of the stream rather than one line, because a record may span many lines,
    // as `json --pretty` prints it.
    const std::string text{std::istreambuf_iterator<char>(context.in), std::istreambuf_iterator<char>()};
    const std::optional<JsonNode> node = TeskJson::TryParse(text);
    if (!node) return CliPosition::Fail(context, "standard input is not JSON");
    if (!node->is_object()) return CliPosition::Fail(context, "the JSON is not a game record object");
    ThaiChessCtrl ctrl;
    ctrl.Init();
    std::string reason;
    if (!ctrl.LoadGame(*node, reason)) {
        return CliPosition::Fail(context, "the game record cannot be loaded: " + reason);
    }
    std::string fen;
    std::string error;
    if (!ThaiChessFen::Write(ctrl._data, fen, error)) return CliPosition::Fail(context, error);
    context.out << fen << "\n";
}

}  // namespace

CliCommand FenCommand(CliContext& context) {
    CliCommand command{"fen", "Read a game record's JSON on standard input, print its FEN."};
    command.run = [&context](const std::vector<std::string>&) { RunFen(context); };
    return command;
}
