/*
 * Turns text from the command line into a loaded position, or into an error line and a failing
 * exit status.
 */
#include "tools/cli/CliPosition.h"

#include <ostream>

#include "rules/ThaiChessFen.h"

bool CliPosition::Load(ThaiChessCtrl& ctrl, const std::string& fen, CliContext& context) {
    std::string error;
    const std::string text = fen.empty() ? std::string(ThaiChessFen::START_FEN) : fen;
    if (ThaiChessFen::Load(ctrl, text, error)) return true;
    Fail(context, error);
    return false;
}

void CliPosition::Fail(CliContext& context, const std::string& reason) {
    context.err << "error: " << reason << "\n";
    context.exitCode = 1;
}

std::string CliPosition::Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const size_t begin = text.find_first_not_of(space);
    // Empty or blank text ends here; otherwise npos would go to substr as a start and make it
    // throw.
    if (begin == std::string::npos) return {};
    // For " ab\r" begin is 1 and the last kept index is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(begin, text.find_last_not_of(space) - begin + 1);
}
