#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "tools/cli/Commands.h"

namespace {

using AddCommand = void (*)(CLI::App&, CliContext&);

// One line per command.
constexpr AddCommand kCommands[] = {
    AddLegalCommand, AddPerftCommand, AddSelfPlayCommand, AddPlayCommand, AddJsonCommand, AddFenCommand,
    AddNetCommand,
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Thai chess (makruk) rules engine in the terminal.", "thaichess-cli"};
    app.require_subcommand(1);
    CliContext context{std::cin, std::cout, std::cerr};
    for (AddCommand add : kCommands) add(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return context.exitCode;
}
