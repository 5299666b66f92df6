// A saved game on any JSON, then played on: the input is the game's JSON
// text, a NUL byte, and a script whose bytes play a legal move, take the last
// action back, start a draw count, or save and reload. A loaded game (and
// every game reached from it) saves to JSON that loads again and saves the
// same; nothing the script does may crash or read outside the board.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "framework/json/TeskJson.h"
#include "rules/ThaiChessCtrl.h"
#include "support/FuzzCheck.h"

namespace {

constexpr size_t kMaxScript = 600;
// Each check saves and reloads twice, replaying the whole history; a script
// of hundreds of them on a long game made single inputs run for tens of
// seconds under the sanitizers without reaching any new code.
constexpr int kMaxReloadChecks = 24;

void CheckSavedGameLoadsAgain(const ThaiChessCtrl& ctrl) {
    const JsonNode saved = ctrl.Save();
    const std::string text = TeskJson::ToText(saved);
    ThaiChessCtrl reloaded;
    reloaded.Init();
    std::string reason;
    FUZZ_CHECK(reloaded.LoadGame(TeskJson::Parse(text), reason),
               "a saved game loads again (" + reason + "): " + text);
    FUZZ_CHECK(TeskJson::ToText(reloaded.Save()) == text, "a reloaded game saves the same: " + text);
}

// False when the controller refused, which ends the script.
bool RunOp(ThaiChessCtrl& ctrl, uint8_t op, int& reloadChecks) {
    switch (op % 8) {
        case 5: {
            std::shared_ptr<ChessActionData> action;
            if (!ctrl.RollbackAction(action)) return false;
            if (action && action->_type == ChessActionType::Move) ctrl.ClearEnd();
            return ctrl.StartTurn();
        }
        case 6:
            if (ctrl._data._end == ThaiChessEnd::None)
                (void)ctrl.StartAllowedDrawCount(ctrl._data._turnPlaySide);
            return true;
        case 7:
            if (reloadChecks < kMaxReloadChecks) {
                ++reloadChecks;
                CheckSavedGameLoadsAgain(ctrl);
            }
            return true;
        default: {
            if (ctrl._data._end != ThaiChessEnd::None || ctrl._movableDatas.empty()) return true;
            const ChessMoveData move = ctrl._movableDatas[(op >> 3) % ctrl._movableDatas.size()];
            if (!ctrl.MoveChess(move)) return false;
            ctrl.EndTurn();
            return ctrl.StartTurn();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* separator = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = separator ? static_cast<size_t>(separator - data) : size;
    const auto node = TeskJson::TryParse(std::string_view(reinterpret_cast<const char*>(data), textSize));
    if (!node) return 0;
    ThaiChessCtrl ctrl;
    ctrl.Init();
    if (!ctrl.LoadGame(*node)) return 0;
    CheckSavedGameLoadsAgain(ctrl);
    if (!ctrl.StartTurn()) return 0;
    const std::span<const uint8_t> script =
        separator ? std::span<const uint8_t>(separator + 1, data + size) : std::span<const uint8_t>();
    // Longer scripts add nothing but time: a save and reload replays the
    // whole history, so thousands of them on a game of thousands of moves
    // take minutes under the sanitizers.
    int reloadChecks = 0;
    for (uint8_t op : script.first(std::min<size_t>(script.size(), kMaxScript)))
        if (!RunOp(ctrl, op, reloadChecks)) break;
    // The game the script reached still saves and loads again.
    CheckSavedGameLoadsAgain(ctrl);
    return 0;
}
