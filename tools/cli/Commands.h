#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// What a command reads and writes. main() hands in the process's streams and
// returns `exitCode` once the chosen command has run.
struct CliContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    int exitCode = 0;
};

// One option, flag or positional argument of a subcommand, bound to the
// variable that receives its value. The command files describe their
// arguments with these; main.cpp alone hands them to the parser library, so
// that its large header is compiled once.
struct CliArgument {
    using Target = std::variant<bool*, int32_t*, uint64_t*, std::optional<uint64_t>*, std::string*,
                                std::optional<std::string>*, std::vector<std::string>*>;

    CliArgument(std::string argName, Target argTarget, std::string argHelp)
        : name(std::move(argName)), target(argTarget), help(std::move(argHelp)) {}

    // "--name" for an option (a flag when the target is a bool), a bare word
    // for a positional argument.
    std::string name;
    Target target;
    std::string help;
    bool required = false;
    bool showDefault = false;
    bool nonNegative = false;
    // Inclusive bounds the value must lie within.
    std::optional<std::pair<int64_t, int64_t>> range;
    // When not empty, the values the option accepts.
    std::vector<int64_t> members;
    // Names of arguments that cannot be given together with this one.
    std::vector<std::string> excludes;

    CliArgument& Required() {
        required = true;
        return *this;
    }
    CliArgument& ShowDefault() {
        showDefault = true;
        return *this;
    }
    CliArgument& NonNegative() {
        nonNegative = true;
        return *this;
    }
    CliArgument& Range(int64_t low, int64_t high) {
        range = {low, high};
        return *this;
    }
    CliArgument& OneOf(std::vector<int64_t> values) {
        members = std::move(values);
        return *this;
    }
    CliArgument& Excludes(std::string other) {
        excludes.push_back(std::move(other));
        return *this;
    }
};

// A subcommand: its arguments and what it does once they are parsed.
struct CliCommand {
    CliCommand(std::string commandName, std::string commandHelp)
        : name(std::move(commandName)), help(std::move(commandHelp)) {}

    std::string name;
    std::string help;
    // Words that match no argument reach `run` instead of failing the parse.
    bool allowExtras = false;
    std::vector<CliArgument> arguments;
    std::function<void(const std::vector<std::string>& extras)> run;

    CliArgument& Add(std::string argName, CliArgument::Target target, std::string argHelp) {
        arguments.emplace_back(std::move(argName), target, std::move(argHelp));
        return arguments.back();
    }
};

// Each describes one subcommand; running it sets `context.exitCode`.
CliCommand LegalCommand(CliContext& context);
CliCommand PerftCommand(CliContext& context);
CliCommand SelfPlayCommand(CliContext& context);
CliCommand PlayCommand(CliContext& context);
CliCommand JsonCommand(CliContext& context);
CliCommand FenCommand(CliContext& context);
CliCommand NetCommand(CliContext& context);
CliCommand UciCommand(CliContext& context);
CliCommand OnlineCommand(CliContext& context);
CliCommand SessionCommand(CliContext& context);
