/*
 * Turns the first line of standard input, a FEN, into the JSON of a game record, by loading the
 * position into a controller and printing what the controller saves.
 */
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "framework/json/TeskJson.h"
#include "tools/cli/CliPosition.h"
#include "tools/cli/Commands.h"

namespace {

void RunJson(bool pretty, CliContext& context) {
    std::string line;
    if (!std::getline(context.in, line)) return CliPosition::Fail(context, "no FEN on standard input");
    const std::string fen = CliPosition::Trim(line);
    if (fen.empty()) return CliPosition::Fail(context, "empty FEN");
    ThaiChessCtrl ctrl;
    ctrl.Init();
    if (!CliPosition::Load(ctrl, fen, context)) return;
    const JsonNode game = ctrl.Save();
    context.out << (pretty ? game.dump(2) : TeskJson::ToText(game)) << "\n";
}

}  // namespace

CliCommand JsonCommand(CliContext& context) {
    // Shared with `run`, because the parser writes through the raw pointer only after this
    // function has returned.
    auto pretty = std::make_shared<bool>(false);
    CliCommand command{"json", "Read one FEN line on standard input, print its game record as JSON."};
    command.Add("--pretty", pretty.get(), "Indent the JSON");
    command.run = [pretty, &context](const std::vector<std::string>&) { RunJson(*pretty, context); };
    return command;
}
