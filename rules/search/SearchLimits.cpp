/*
 * Reads the words of a "go" command into a SearchLimits, and turns those limits into a thinking
 * time for one move. The parser walks one word stream, from which a keyword also takes its number,
 * and the first bad number refuses the whole command. The budget then treats 0 as absent, so
 * "movetime 0" falls through to the clock.
 */
#include "rules/search/SearchLimits.h"

#include <algorithm>
#include <sstream>

#include "framework/util/TeskParse.h"

namespace search {
namespace {

constexpr int64_t kSafetyMarginMs = 50;
constexpr int kDefaultMovesToGo = 30;

// The cap at INT32_MAX lets the value fit the int fields it is cast to; on failure `value` is
// untouched.
bool ReadNumber(std::istringstream& words, int64_t& value) {
    std::string word;
    if (!(words >> word)) return false;
    const auto number = TeskParse::ToInt64(word);
    if (!number || *number < 0 || *number > INT32_MAX) return false;
    value = *number;
    return true;
}

}  // namespace

std::optional<SearchLimits> ParseGoCommand(std::string_view arguments, std::string& error) {
    SearchLimits limits;
    std::istringstream words{std::string(arguments)};
    std::string word;
    while (words >> word) {
        int64_t value = 0;
        auto number = [&](auto& field) {
            if (!ReadNumber(words, value)) {
                error = "go " + word + " needs a number";
                return false;
            }
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
            return true;
        };
        bool ok = true;
        if (word == "infinite") {
            limits.infinite = true;
        } else if (word == "ponder") {
            limits.ponder = true;
        } else if (word == "depth") {
            ok = number(limits.depth);
        } else if (word == "nodes") {
            ok = number(limits.nodes);
        } else if (word == "movetime") {
            ok = number(limits.moveTimeMs);
        } else if (word == "wtime") {
            ok = number(limits.timeMs[White]);
        } else if (word == "btime") {
            ok = number(limits.timeMs[Black]);
        } else if (word == "winc") {
            ok = number(limits.incrementMs[White]);
        } else if (word == "binc") {
            ok = number(limits.incrementMs[Black]);
        } else if (word == "movestogo") {
            ok = number(limits.movesToGo);
        } else if (word == "perft") {
            int depth = 0;
            ok = number(depth);
            if (ok) limits.perftDepth = depth;
        }
        if (!ok) return std::nullopt;
    }
    return limits;
}

int64_t MoveTimeBudgetMs(const SearchLimits& limits, Color sideToMove) {
    if (limits.moveTimeMs > 0) return limits.moveTimeMs;
    if (!limits.HasClock(sideToMove)) return 0;
    const int64_t clock = limits.timeMs[sideToMove];
    // With "movestogo 1" the clock is divided by 2, so one move never plans for all of it.
    const int movesToGo = limits.movesToGo > 0 ? limits.movesToGo + 1 : kDefaultMovesToGo;
    const int64_t share = clock / movesToGo + limits.incrementMs[sideToMove] * 3 / 4;
    // The margin decides from 100 ms up; below that half the clock is more: 60 ms gives max(10,
    // 30) = 30.
    const int64_t most = std::max<int64_t>(clock - kSafetyMarginMs, clock / 2);
    // The floor is 1 because 0 would mean no time limit: an empty clock with an increment has
    // `most` = 0.
    return std::max<int64_t>(1, std::min(share, most));
}

}  // namespace search
