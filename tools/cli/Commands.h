#pragma once

#include <iosfwd>

namespace CLI {
class App;
}

// What a command reads and writes. main() hands in the process's streams and
// returns `exitCode` once the chosen command has run.
struct CliContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    int exitCode = 0;
};

// Each adds one subcommand to `app`; the subcommand's callback runs the
// command and sets `context.exitCode`.
void AddLegalCommand(CLI::App& app, CliContext& context);
void AddPerftCommand(CLI::App& app, CliContext& context);
void AddSelfPlayCommand(CLI::App& app, CliContext& context);
void AddPlayCommand(CLI::App& app, CliContext& context);
void AddJsonCommand(CLI::App& app, CliContext& context);
void AddFenCommand(CLI::App& app, CliContext& context);
void AddNetCommand(CLI::App& app, CliContext& context);
