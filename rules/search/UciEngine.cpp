/*
 * Speaks the UCI protocol: Handle takes one input line, and answers leave through Send. A go
 * command starts Search on its own thread, while perft runs on the caller's. Commands that change
 * the game, the options or the player first call StopSearch, which joins that thread, so the
 * search never reads them while they change. _stop ends the thinking, and _holdBestMove with its
 * mutex and condition variable delays the final answer for infinite and ponder searches.
 */
#include "rules/search/UciEngine.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "framework/util/TeskParse.h"

namespace search {
namespace {

constexpr std::string_view kEngineName = "Thai chess makruk engine";
constexpr int64_t kMaxSeed = 2147483647;

// The first word and the rest of the line.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    text = TeskParse::Trim(text);
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    return {text.substr(0, end), TeskParse::Trim(text.substr(end))};
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

UciEngine::UciEngine(Writer write) : _write(std::move(write)), _player(Player::ForLevel(_level, _seed)) {}

// A std::thread that is still joinable when destroyed ends the program, so the search is joined
// first.
UciEngine::~UciEngine() {
    StopSearch();
}

void UciEngine::Send(const std::string& line) {
    // The search thread and the command thread both write; the lock keeps their lines from mixing.
    std::lock_guard lock(_writeMutex);
    _write(line);
}

// Returns false for "quit" alone, which tells the caller to stop reading. "isready" does not touch
// the search, so it is answered while one is running.
bool UciEngine::Handle(std::string_view line) {
    const auto [command, arguments] = SplitWord(line);
    if (command == "uci") {
        SendIdentity();
    } else if (command == "isready") {
        Send("readyok");
    } else if (command == "setoption") {
        StopSearch();
        SetOption(arguments);
    } else if (command == "ucinewgame") {
        StopSearch();
        std::string error;
        _game.Set("", {}, error);
        _player = Player::ForLevel(_level, _seed);
    } else if (command == "position") {
        StopSearch();
        SetPosition(arguments);
    } else if (command == "go") {
        StopSearch();
        Go(arguments);
    } else if (command == "stop") {
        StopSearch();
    } else if (command == "ponderhit") {
        // Thinking goes on after a ponderhit; this only lifts the hold. If the search has already
        // finished, the waiting thread wakes and sends its move.
        std::lock_guard lock(_holdMutex);
        _holdBestMove = false;
        _holdChanged.notify_all();
    } else if (command == "quit") {
        StopSearch();
        return false;
    }
    // Anything else ("debug", "register", unknown words) is ignored.
    return true;
}

void UciEngine::SendIdentity() {
    Send("id name " + std::string(kEngineName));
    Send("id author the Thai chess developers");
    Send("option name UCI_Variant type combo default makruk var makruk");
    Send("option name Level type spin default 1 min " + std::to_string(Player::kMinLevel) + " max " +
         std::to_string(Player::kMaxLevel));
    Send("option name Seed type spin default 0 min 0 max " + std::to_string(kMaxSeed));
    Send("uciok");
}

void UciEngine::SetOption(std::string_view arguments) {
    // setoption name <name, may hold spaces> [value <value>]
    const auto [nameWord, rest] = SplitWord(arguments);
    if (nameWord != "name") {
        Send("info string setoption needs 'name'");
        return;
    }
    std::string_view name = rest;
    std::string_view value;
    // The leading space keeps the match off the start of the name, and 6 is the length of "
    // value". From "Level value 3" come the name "Level" and the value "3".
    const size_t valueAt = rest.find(" value");
    if (valueAt != std::string_view::npos) {
        name = TeskParse::Trim(rest.substr(0, valueAt));
        value = TeskParse::Trim(rest.substr(valueAt + 6));
    }
    // Option names are compared in lower case, so "LEVEL" and "level" are the same option.
    const std::string key = Lower(name);
    if (key == "uci_variant") {
        if (Lower(value) != "makruk")
            Send("info string variant '" + std::string(value) + "' is not supported, only makruk");
    } else if (key == "level" || key == "seed") {
        const auto number = TeskParse::ToInt64(value);
        const int64_t low = key == "level" ? Player::kMinLevel : 0;
        const int64_t high = key == "level" ? Player::kMaxLevel : kMaxSeed;
        if (!number || *number < low || *number > high) {
            Send("info string " + std::string(name) + " must be a number from " + std::to_string(low) +
                 " to " + std::to_string(high));
            return;
        }
        if (key == "level") {
            _level = static_cast<int>(*number);
        } else {
            _seed = static_cast<uint64_t>(*number);
        }
        // Reached only with a number in range, so a refused value leaves the old player in place.
        // The new one takes both settings, whichever of them changed.
        _player = Player::ForLevel(_level, _seed);
    } else {
        Send("info string no such option: " + std::string(name));
    }
}

void UciEngine::SetPosition(std::string_view arguments) {
    const std::vector<std::string> words = Words(arguments);
    std::string fen;
    size_t index = 0;
    if (index < words.size() && words[index] == "startpos") {
        ++index;
    } else if (index < words.size() && words[index] == "fen") {
        ++index;
        // A FEN contains spaces, so its words are joined again up to "moves" or the end of the
        // line.
        while (index < words.size() && words[index] != "moves") {
            if (!fen.empty()) fen += ' ';
            fen += words[index++];
        }
        if (fen.empty()) {
            Send("info string position fen needs a FEN; the position is unchanged");
            return;
        }
    } else {
        Send("info string position needs 'startpos' or 'fen'; the position is unchanged");
        return;
    }
    std::vector<std::string> moves;
    if (index < words.size()) {
        // This can only happen after "startpos", as the FEN loop above runs on until "moves".
        if (words[index] != "moves") {
            Send("info string unexpected '" + words[index] + "' in position; the position is unchanged");
            return;
        }
        moves.assign(words.begin() + static_cast<long>(index) + 1, words.end());
    }
    std::string error;
    if (!_game.Set(fen, moves, error)) Send("info string " + error + "; the position is unchanged");
}

void UciEngine::Go(std::string_view arguments) {
    std::string error;
    const auto limits = ParseGoCommand(arguments, error);
    if (!limits) {
        Send("info string " + error);
        return;
    }
    if (limits->perftDepth) {
        Perft(*limits->perftDepth);
        return;
    }
    // The flag is still up from the last StopSearch that ended a search. It must be lowered before
    // the thread starts, or the new search would end at once; the hold is set early for the same
    // reason, since a quick search could otherwise answer too soon.
    _stop = false;
    {
        std::lock_guard lock(_holdMutex);
        _holdBestMove = limits->infinite || limits->ponder;
    }
    // The limits are captured by value because the local copy is gone once Go returns.
    _searchThread = std::thread([this, limits = *limits]() { Search(limits); });
}

// Splits the count by first move, which helps to find where two move generators differ. At depth 1
// each move counts 1, so the total is the number of legal moves; at depth 0 or less it is 1.
void UciEngine::Perft(int depth) {
    Position position = _game.FastPosition();
    MoveList moves;
    position.GenerateLegal(moves);
    uint64_t total = 0;
    if (depth <= 0) {
        total = 1;
    } else {
        for (const Move move : moves) {
            position.MakeMove(move);
            const uint64_t count = position.Perft(depth - 1);
            position.UnmakeMove();
            Send(move.Text() + ": " + std::to_string(count));
            total += count;
        }
    }
    Send("");
    Send("Nodes searched: " + std::to_string(total));
}

void UciEngine::Search(SearchLimits limits) {
    SearchRequest request{_game, limits, _stop, [this](const SearchInfo& info) { SendInfo(info); }};
    const SearchResult result = _player->Think(request);
    {
        std::unique_lock lock(_holdMutex);
        // An infinite or ponder search may finish early, but its move must wait for "stop" or
        // "ponderhit". Testing the condition under the lock also covers a signal that came before
        // the wait began.
        _holdChanged.wait(lock, [this]() { return !_holdBestMove || _stop.load(); });
    }
    std::string line = "bestmove " + (result.best.IsNone() ? std::string("(none)") : result.best.Text());
    if (!result.ponder.IsNone()) line += " ponder " + result.ponder.Text();
    Send(line);
}

void UciEngine::SendInfo(const SearchInfo& info) {
    // A time of 0 ms is taken as 1 to avoid dividing by zero: 50 nodes in 0 ms give 50000 per
    // second.
    const int64_t nps =
        static_cast<int64_t>(info.nodes * 1000 / static_cast<uint64_t>(std::max<int64_t>(info.timeMs, 1)));
    // A mateIn of 0 means that no mate was found, so the centipawn score is sent.
    const std::string score = info.mateIn != 0 ? "mate " + std::to_string(info.mateIn)
                                               : "cp " + std::to_string(info.scoreCentipawns);
    std::string line = "info depth " + std::to_string(info.depth) + " score " + score + " nodes " +
                       std::to_string(info.nodes) + " nps " + std::to_string(nps) + " time " +
                       std::to_string(info.timeMs);
    if (!info.pv.empty()) {
        line += " pv";
        for (const Move move : info.pv) line += " " + move.Text();
    }
    Send(line);
}

void UciEngine::StopSearch() {
    // Without a running or unjoined thread there is nothing to do, so repeated calls are harmless.
    if (!_searchThread.joinable()) return;
    {
        // Raising the flag under the mutex keeps the search thread from missing the signal between
        // testing its condition and going to sleep.
        std::lock_guard lock(_holdMutex);
        _stop = true;
        _holdChanged.notify_all();
    }
    // The lock is released before the join, since Search needs the same mutex to finish. On return
    // its bestmove line has already been sent.
    _searchThread.join();
}

}  // namespace search
