/*
 * Turns a table of functions into a CLI11 command line and runs the chosen subcommand. Each
 * function gets the shared context and returns a CliCommand. AddCommand registers it so that
 * parsing writes straight into the variables its arguments point to. The command itself runs from
 * a callback inside app.parse, so both its exceptions and the parse errors surface in main's try
 * block.
 */
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <list>
#include <type_traits>

#include "tools/cli/Commands.h"

namespace {

using DescribeCommand = CliCommand (*)(CliContext&);

// One line per command.
constexpr DescribeCommand kCommands[] = {
    LegalCommand, PerftCommand, SelfPlayCommand, PlayCommand,   JsonCommand,
    FenCommand,   NetCommand,   UciCommand,      OnlineCommand, SessionCommand,
};

// The pointer type held in the variant picks the kind of option: a bool becomes a flag that takes
// no value, a list of strings takes one value per occurrence, and anything else takes a single
// value. CLI11 writes through the pointer later, during parsing, so the target has to live until
// then.
CLI::Option* AddArgument(CLI::App& command, const CliArgument& argument) {
    return std::visit(
        [&](auto* target) -> CLI::Option* {
            using Value = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<Value, bool>) {
                return command.add_flag(argument.name, *target, argument.help);
            } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
                // One value per occurrence: "--send a --send b".
                return command.add_option(argument.name, *target, argument.help)->allow_extra_args(false);
            } else {
                return command.add_option(argument.name, *target, argument.help);
            }
        },
        argument.target);
}

// The callback keeps a reference to the description, so the caller must keep it at the same
// address until parsing ends.
void AddCommand(CLI::App& app, CliCommand& description) {
    CLI::App* command = app.add_subcommand(description.name, description.help);
    if (description.allowExtras) command->allow_extras();
    for (const CliArgument& argument : description.arguments) {
        CLI::Option* option = AddArgument(*command, argument);
        if (argument.required) option->required();
        // The default shown in the help is read from the target now, so it must be set before this
        // call.
        if (argument.showDefault) option->capture_default_str();
        if (argument.nonNegative) option->check(CLI::NonNegativeNumber);
        if (argument.range) option->check(CLI::Range(argument.range->first, argument.range->second));
        if (!argument.members.empty()) option->check(CLI::IsMember(argument.members));
        // The other option is looked up by name and must already be registered, so an argument can
        // exclude just those listed before it.
        for (const std::string& other : argument.excludes) option->excludes(command->get_option(other));
    }
    command->callback([command, &description] { description.run(command->remaining()); });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Thai chess (makruk) rules engine in the terminal.", "thaichess-cli"};
    app.require_subcommand(1);
    CliContext context{std::cin, std::cout, std::cerr};
    std::list<CliCommand> descriptions;  // stable addresses for the callbacks
    for (DescribeCommand describe : kCommands) AddCommand(app, descriptions.emplace_back(describe(context)));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError; exit prints the fitting text and
        // returns 0 for help, nonzero for real errors. This handler must precede the
        // std::exception one, which would catch it too.
        return app.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return context.exitCode;
}
