// FEN on any text: a position that is read writes a FEN that reads back to
// the same game record and writes the same FEN again, and the controller
// can start a turn on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/json/TeskJson.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view fen(reinterpret_cast<const char*>(data), size);
    ChessGameData read;
    std::string error;
    if (!ThaiChessFen::Read(fen, read, error)) return 0;

    std::string written;
    FUZZ_CHECK(ThaiChessFen::Write(read, written, error),
               "a position that was read can be written: " + error);
    ChessGameData again;
    FUZZ_CHECK(ThaiChessFen::Read(written, again, error), "a written FEN reads: " + written + ": " + error);
    FUZZ_CHECK(TeskJson::ToText(again.ToJson()) == TeskJson::ToText(read.ToJson()),
               "a written FEN reads back the same position: " + written);
    std::string rewritten;
    FUZZ_CHECK(ThaiChessFen::Write(again, rewritten, error) && rewritten == written,
               "writing is stable: " + written + " / " + rewritten);

    ThaiChessCtrl ctrl;

    ctrl.Init();
    if (ThaiChessFen::Load(ctrl, fen, error)) (void)ctrl.StartTurn();
    return 0;
}
