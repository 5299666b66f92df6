#pragma once

#include <string>

#include "rules/ThaiChessCtrl.h"
#include "tools/cli/Commands.h"

// Positions given on the command line.
class CliPosition {
public:
    // Loads `fen` (the starting position when empty) into the controller.
    // On a refused FEN writes "error: <reason>" to the error stream, sets
    // exit status 1 and returns false.
    static bool Load(ThaiChessCtrl& ctrl, const std::string& fen, CliContext& context);

    // Prints "error: <reason>" and sets exit status 1.
    static void Fail(CliContext& context, const std::string& reason);

    // The text without leading and trailing white space (including "\r").
    static std::string Trim(const std::string& text);
};
