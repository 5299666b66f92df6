#include <istream>
#include <ostream>
#include <string>

#include "rules/search/UciEngine.h"
#include "tools/cli/Commands.h"

// The engine for UCI tools (GUIs, match runners): commands on standard
// input, answers on standard output. The end of the input acts as "quit".
CliCommand UciCommand(CliContext& context) {
    CliCommand command{"uci", "Speak the Universal Chess Interface (variant makruk)."};
    command.run = [&context](const std::vector<std::string>&) {
        search::UciEngine engine([&context](const std::string& line) { context.out << line << std::endl; });
        std::string line;
        while (std::getline(context.in, line)) {
            if (!engine.Handle(line)) break;
        }
    };
    return command;
}
