// thaichess-match: plays a match between two UCI engines, judged by the
// rules engine, and prints every game and the score with an Elo estimate.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "framework/util/TeskParse.h"
#include "rules/ThaiChessEnums.h"
#include "tools/match/EloEstimate.h"
#include "tools/match/MatchRunner.h"

namespace {

// Splits at white space without a shell: quotes have no special meaning, so one argument cannot
// contain a space.
std::vector<std::string> SplitCommand(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

// Splits at the first '=', so "Path=a=b" gives the value "a=b" and "Book=" an empty one, while
// "=5" is refused for lack of a name. Pairs read before a refused text stay in `options`; the
// caller gives up at that point.
bool ParseOptions(const std::vector<std::string>& texts,
                  std::vector<std::pair<std::string, std::string>>& options) {
    for (const std::string& text : texts) {
        const size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::cerr << "error: engine option '" << text << "' is not NAME=VALUE\n";
            return false;
        }
        options.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    }
    return true;
}

// A given name wins; otherwise the program's file name is used, so "/opt/bin/engine" becomes
// "engine".
std::string NameOf(const std::string& name, const std::vector<std::string>& command) {
    if (!name.empty()) return name;
    if (command.empty()) return "engine";
    const std::string& program = command.front();
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

}  // namespace

// Reads the arguments, settles openings, clocks and engines in one MatchOptions, then runs the
// match and prints the totals. Returns 2 for arguments or files it cannot use, 1 when the runner
// cannot start, and 0 after a finished match, whoever won. Errors go to standard error, so
// standard output holds just the results.
int main(int argc, char** argv) {
    CLI::App app{"Plays a match between two UCI makruk engines, judged by the Thai chess rules engine.",
                 "thaichess-match"};
    // The parser keeps references to these variables and writes into them during CLI11_PARSE, so
    // they have to live until then. Index 0 belongs to the first engine and index 1 to the second
    // throughout.
    std::string commands[2];
    std::string names[2];
    std::vector<std::string> optionTexts[2];
    std::string go = "movetime 100";
    std::string goOf[2];
    MatchOptions options;
    // Left at 0, it makes the runner derive the limit from the go words.
    int64_t timeoutMs = 0;
    std::string recordPath;
    app.add_option("--engine1", commands[0], "First engine's command line, e.g. \"thaichess-cli uci\"")
        ->required();
    app.add_option("--engine2", commands[1], "Second engine's command line")->required();
    app.add_option("--name1", names[0], "First engine's name in the output");
    app.add_option("--name2", names[1], "Second engine's name in the output");
    app.add_option("--option1", optionTexts[0], "UCI option NAME=VALUE for the first engine (repeatable)");
    app.add_option("--option2", optionTexts[1], "UCI option NAME=VALUE for the second engine (repeatable)");
    app.add_option("--go", go, "What follows 'go' for both engines")->capture_default_str();
    app.add_option("--go1", goOf[0], "What follows 'go' for the first engine (instead of --go)");
    app.add_option("--go2", goOf[1], "What follows 'go' for the second engine (instead of --go)");
    app.add_option("--games", options.games, "Number of games (each opening twice, colours swapped)")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--max-plies", options.maxPlies, "Plies after which a game is drawn")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--move-timeout", timeoutMs, "Longest wait for one move in ms (default from --go)")
        ->check(CLI::NonNegativeNumber);
    std::string timeControl;
    app.add_option("--tc", timeControl,
                   "Clocks as SECONDS+INCREMENT (e.g. 10+0.1); the engines get wtime/btime and lose on time");
    app.add_option("--record", recordPath, "Write every game (result, reason, opening, moves) to this file");
    std::string openingsPath;
    app.add_option("--openings-file", openingsPath,
                   "Openings to play instead of the built-in ones: one line of moves from the start each");
    int firstOpening = 0;
    app.add_option("--first-opening", firstOpening,
                   "Start with this opening (0-based), so that a long match can be split into parts")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);

    if (!openingsPath.empty()) {
        std::ifstream file(openingsPath);
        std::string error;
        // An empty optional stands for both an unreadable file and a refused text, so one check
        // covers the two.
        const auto openings = file ? ReadOpenings(file, error) : std::nullopt;
        if (!openings) {
            std::cerr << "error: " << openingsPath << ": " << (file ? error : "cannot be read") << "\n";
            return 2;
        }
        options.openings = *openings;
    }
    if (firstOpening > 0) {
        // Wraps round, so 26 with 24 openings starts at opening 2. The list cannot be empty here:
        // the built-in table has entries and ReadOpenings refuses a text without any.
        const size_t shift = static_cast<size_t>(firstOpening) % options.openings.size();
        // Keeps the order and moves the skipped openings to the end. As an opening lasts two
        // games, a part that follows 20 games starts with opening 10.
        std::rotate(options.openings.begin(), options.openings.begin() + static_cast<long>(shift),
                    options.openings.end());
    }

    if (!timeControl.empty()) {
        const size_t plus = timeControl.find('+');
        // Without a '+', `plus` is npos and substr takes the whole text, so "10" means ten seconds
        // with no increment.
        const auto base = TeskParse::ToDouble(timeControl.substr(0, plus));
        const auto increment = plus == std::string::npos ? std::optional<double>(0.0)
                                                         : TeskParse::ToDouble(timeControl.substr(plus + 1));
        // Zero for both is refused because the runner takes that as playing without clocks. One of
        // them may be zero: "0+0.1" lives on the increment alone.
        if (!base || !increment || *base < 0 || *increment < 0 || *base + *increment <= 0) {
            std::cerr << "error: --tc wants SECONDS+INCREMENT, such as 10+0.1, not '" << timeControl << "'\n";
            return 2;
        }
        // Seconds become whole milliseconds, with any fraction dropped: "10+0.1" gives 10000 and
        // 100.
        options.clockMs = static_cast<int64_t>(*base * 1000);
        options.incrementMs = static_cast<int64_t>(*increment * 1000);
        // The clock replaces the default per-move limit.
        if (app.get_option("--go")->count() == 0) go.clear();
    }
    // Has to follow the clock handling, because that may clear the shared go words copied here.
    for (int index = 0; index < 2; ++index) {
        EngineConfig& config = options.engines[index];
        config.command = SplitCommand(commands[index]);
        config.name = NameOf(names[index], config.command);
        // An engine's own go words replace the shared ones entirely; the two are not joined.
        config.go = goOf[index].empty() ? go : goOf[index];
        if (!ParseOptions(optionTexts[index], config.options)) return 2;
    }
    // The output tells the engines apart by name alone, so one program playing itself with
    // different options needs the suffixes.
    if (options.engines[0].name == options.engines[1].name) {
        options.engines[0].name += " (1)";
        options.engines[1].name += " (2)";
    }
    options.moveTimeout = std::chrono::milliseconds(timeoutMs);

    std::ofstream record;
    // Opened before any engine starts, so a path that cannot be written is reported at once and
    // not after a long match.
    if (!recordPath.empty()) {
        record.open(recordPath);
        if (!record) {
            std::cerr << "error: cannot write " << recordPath << "\n";
            return 2;
        }
    }

    // The runner works on its own copy of the options; the one here stays alive for the names and
    // the game count used below.
    MatchRunner runner(options);
    std::string error;
    if (!runner.Start(error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    const std::string& first = options.engines[0].name;
    const std::string& second = options.engines[1].name;
    int illegal = 0;
    std::map<std::string, int> reasons;
    // Runs after each game, while the record still exists. The counters it changes are read once
    // Run has returned.
    const MatchScore score = runner.Run([&](const GameRecord& game) {
        // The engine playing Player1 is shown first, which fits ResultText: "1-0" is a win for the
        // name on the left.
        const std::string& white = game.firstEngine == 0 ? first : second;
        const std::string& black = game.firstEngine == 0 ? second : first;
        std::cout << "game " << game.number + 1 << "/" << options.games << ": " << white << " - " << black
                  << " " << ResultText(game.winner) << " " << game.reason << ", " << game.moves.size()
                  << " plies";
        if (!game.detail.empty()) std::cout << " (" << game.detail << ")";
        // The flush makes each game visible as soon as it ends, even when the output goes to a
        // file or pipe.
        std::cout << std::endl;
        if (game.reason == "IllegalMove") ++illegal;
        // A reason seen for the first time starts at 0. The map is sorted, so the "ends:" line
        // lists the reasons in alphabetical order.
        ++reasons[game.reason];
        if (record) {
            // One line a game: result, reason and both names, separated by tabs, then the moves in
            // a last field. There a "|" divides the opening from the moves the engines chose, as
            // in "c3c4 b6b5 | d3d4 f6f5".
            record << ResultText(game.winner) << "\t" << game.reason << "\t" << white << "\t" << black
                   << "\t";
            for (const std::string& move : game.opening->moves) record << move << " ";
            record << "|";
            for (const std::string& move : game.moves) record << " " << move;
            record << "\n";
        }
    });
    const int games = score.wins + score.losses + score.draws;
    // A draw is worth half a point: 3 wins and 4 draws make 5 points.
    const double points = score.wins + 0.5 * score.draws;
    std::cout << "score of " << first << " vs " << second << ": " << score.wins << " wins, " << score.losses
              << " losses, " << score.draws << " draws, " << points << "/" << games << std::endl;
    // Seen from the first engine, like the score above it: a positive difference means that the
    // first engine did better.
    std::cout << EloEstimate::From(score.wins, score.losses, score.draws).Text() << std::endl;
    std::cout << "ends:";
    for (const auto& [reason, count] : reasons) std::cout << " " << reason << " " << count;
    std::cout << std::endl;
    if (illegal > 0) std::cout << "illegal moves: " << illegal << std::endl;
    return 0;
}
