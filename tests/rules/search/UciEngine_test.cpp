// The UCI engine driven by the commands a GUI sends, as recorded sessions.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "rules/ThaiChessRandom.h"
#include "rules/search/UciEngine.h"

namespace {

using namespace std::chrono_literals;

// Collects the engine's lines; the search thread writes while the test reads.
class Transcript {
public:
    // The returned callback keeps a pointer to this object, so the transcript has to outlive the
    // engine. The tests declare the transcript before the engine, which destroys the engine first.
    search::UciEngine::Writer Writer() {
        return [this](const std::string& line) {
            std::lock_guard lock(_mutex);
            _lines.push_back(line);
            // Wakes a test blocked in WaitFor, which then looks at the lines again under the same
            // lock.
            _changed.notify_all();
        };
    }

    // Hands out a copy, so a test can walk the lines without the lock while the search thread goes
    // on appending.
    std::vector<std::string> Lines() {
        std::lock_guard lock(_mutex);
        return _lines;
    }

    // Waits until a line starting with `prefix` has come after line `from`.
    bool WaitFor(const std::string& prefix, size_t from = 0, std::chrono::milliseconds timeout = 5s) {
        // The predicate runs with this lock held, before the first sleep as well as after each
        // wake-up. A line that is already there returns true at once, and a timeout returns false
        // unless the line has arrived by then.
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [&]() { return Find(prefix, from) >= 0; });
    }

    int Count(const std::string& prefix) {
        std::lock_guard lock(_mutex);
        int count = 0;
        // rfind with position 0 can match at the start of the line and nowhere else, so this is a
        // prefix test: "bestmove" inside a longer message does not count.
        for (const std::string& line : _lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // Searches from the newest line back and gives an empty string when no line has the prefix, so
    // callers that need the line wait for it first.
    std::string Last(const std::string& prefix) {
        std::lock_guard lock(_mutex);
        for (auto it = _lines.rbegin(); it != _lines.rend(); ++it) {
            if (it->rfind(prefix, 0) == 0) return *it;
        }
        return "";
    }

    // Besides being a count, this is the index the next line will get. Tests take it before a
    // command and pass it to WaitFor as `from`, so that answers to earlier commands are not taken
    // for the new one.
    size_t Size() {
        std::lock_guard lock(_mutex);
        return _lines.size();
    }

private:
    // The caller must already hold _mutex: the method takes no lock, because WaitFor calls it from
    // its predicate and a std::mutex cannot be locked twice by one thread. It gives -1 when
    // nothing matches, also when `from` is at or past the end.
    int Find(const std::string& prefix, size_t from) const {
        for (size_t i = from; i < _lines.size(); ++i) {
            if (_lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        }
        return -1;
    }

    // Guards _lines, which the search thread and the test both use.
    std::mutex _mutex;
    std::condition_variable _changed;
    // Lines are appended and never removed, so an index taken earlier keeps pointing at the same
    // line.
    std::vector<std::string> _lines;
};

// Splits at whitespace. Runs of blanks make no empty words, and an empty line gives an empty
// vector.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

// The move after "bestmove", checked to be legal in the engine's game.
std::string BestMoveOf(const std::string& line, const search::UciEngine& engine) {
    const std::vector<std::string> words = Words(line);
    // The first word must be exactly "bestmove" with a move after it; otherwise the result is
    // empty and the caller's own check fails.
    if (words.size() < 2 || words[0] != "bestmove") return "";
    // The move is looked up in the game the engine holds now, so this has to run before the next
    // "position" command replaces that game.
    EXPECT_FALSE(engine.Game().FastPosition().FindLegalMove(words[1]).IsNone()) << line;
    return words[1];
}

TEST(UciEngineTest, AnswersTheHandshakeAndOptions) {
    Transcript transcript;
    search::UciEngine engine(transcript.Writer());
    ASSERT_TRUE(engine.Handle("uci"));
    // Read without waiting: the handshake has to be complete when Handle returns.
    const std::vector<std::string> lines = transcript.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("id name ", 0), 0u);
    EXPECT_EQ(lines.back(), "uciok");
    EXPECT_EQ(transcript.Count("option name UCI_Variant type combo default makruk var makruk"), 1);
    EXPECT_EQ(transcript.Count("option name Level type spin default 1 min 1 max 8"), 1);

    struct Case {
        const char* command;
        const char* answer;  // prefix of the one line expected, or "" for silence
    };
    // The cases run in order on one engine, so a refused value is followed by commands that must
    // still work.
    const Case cases[] = {
        {"setoption name UCI_Variant value makruk", ""},
        {"setoption name uci_variant value Makruk", ""},
        {"setoption name UCI_Variant value chess", "info string variant 'chess' is not supported"},
        {"setoption name Level value 1", ""},
        {"setoption name Level value 9", "info string Level must be a number from 1 to 8"},
        {"setoption name Level value 8", ""},
        {"setoption name Level value x", "info string Level must be a number"},
        {"setoption name Seed value 12", ""},
        {"setoption name Hash value 16", "info string no such option: Hash"},
        {"setoption Level", "info string setoption needs 'name'"},
        {"isready", "readyok"},
        {"debug on", ""},
        {"xyzzy 1 2 3", ""},
        {"", ""},
    };
    for (const Case& testCase : cases) {
        const size_t before = transcript.Size();
        EXPECT_TRUE(engine.Handle(testCase.command));
        const std::vector<std::string> after = transcript.Lines();
        if (std::string(testCase.answer).empty()) {
            EXPECT_EQ(after.size(), before) << testCase.command;
        } else {
            // Exactly one new line is required before back() is compared, since otherwise back()
            // could be the answer to an earlier command.
            ASSERT_EQ(after.size(), before + 1) << testCase.command;
            EXPECT_EQ(after.back().rfind(testCase.answer, 0), 0u)
                << testCase.command << " -> " << after.back();
        }
    }
    // "quit" is the command for which Handle returns false, the sign for the caller's input loop
    // to end.
    EXPECT_FALSE(engine.Handle("quit"));
}

// What a GUI sends through a game: new game, positions with the moves so
// far, searches under several limits, a stop during an infinite search.
TEST(UciEngineTest, PlaysARecordedGuiSession) {
    Transcript transcript;
    search::UciEngine engine(transcript.Writer());
    for (const char* command : {"uci", "setoption name UCI_Variant value makruk",
                                "setoption name Seed value 3", "isready", "ucinewgame", "isready"}) {
        ASSERT_TRUE(engine.Handle(command));
    }
    EXPECT_EQ(transcript.Count("readyok"), 2);

    std::string moves;
    const char* goCommands[] = {"go wtime 60000 btime 60000 winc 1000 binc 1000", "go movetime 200",
                                "go depth 4", "go nodes 1000", "go btime 5000 wtime 5000 movestogo 10"};
    // Ten turns over five commands use each kind of limit twice, once for White and once for
    // Black, except that the turn's parity differs: command 0 comes at turn 0 and again at turn 5.
    for (int turn = 0; turn < 10; ++turn) {
        // `moves` is either empty or begins with a space, so " moves" joins it without another
        // blank: after one turn the text is "position startpos moves e3e4", if that was the move.
        const std::string position = "position startpos" + (moves.empty() ? "" : " moves" + moves);
        ASSERT_TRUE(engine.Handle(position));
        const size_t from = transcript.Size();
        ASSERT_TRUE(engine.Handle(goCommands[turn % 5]));
        ASSERT_TRUE(transcript.WaitFor("bestmove", from)) << position;
        const std::string info = transcript.Last("info depth");
        for (const char* field : {" score cp ", " nodes ", " nps ", " time ", " pv "}) {
            EXPECT_NE(info.find(field), std::string::npos) << info;
        }
        const std::string best = BestMoveOf(transcript.Last("bestmove"), engine);
        ASSERT_FALSE(best.empty());
        // The line of play reported last has to begin with the move that is sent, not with one
        // from an earlier iteration.
        EXPECT_NE(info.find(" pv " + best), std::string::npos) << info;
        moves += " " + best;
    }
    // The engine knows the moves of the last "position" command. On the tenth turn that command
    // carried nine, and the tenth answer was added to the test's own string alone.
    EXPECT_EQ(engine.Game().Moves().size(), 9u);

    // An infinite search sends its move only after "stop".
    ASSERT_TRUE(engine.Handle("position startpos moves" + moves));
    const int before = transcript.Count("bestmove");
    ASSERT_TRUE(engine.Handle("go infinite"));
    // Counting starts at the newest line instead of after it, because the search may have written
    // its first info line before Size is read.
    ASSERT_TRUE(transcript.WaitFor("info depth", transcript.Size() - 1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(transcript.Count("bestmove"), before);
    ASSERT_TRUE(engine.Handle("isready"));
    EXPECT_EQ(transcript.Last("readyok"), "readyok");
    ASSERT_TRUE(engine.Handle("stop"));
    // There is no wait here: Handle must not return from "stop" until the search has written its
    // move.
    EXPECT_EQ(transcript.Count("bestmove"), before + 1);
    BestMoveOf(transcript.Last("bestmove"), engine);
    // A second "stop" with nothing running says nothing.
    ASSERT_TRUE(engine.Handle("stop"));
    EXPECT_EQ(transcript.Count("bestmove"), before + 1);

    // Pondering: the move comes at "ponderhit".
    ASSERT_TRUE(engine.Handle("go ponder wtime 1000 btime 1000"));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(transcript.Count("bestmove"), before + 1);
    ASSERT_TRUE(engine.Handle("ponderhit"));
    ASSERT_TRUE(transcript.WaitFor("bestmove", transcript.Size() - 2));
    ASSERT_TRUE(engine.Handle("go infinite"));
    EXPECT_FALSE(engine.Handle("quit"));
    // Three moves since `before`: one from "stop", one from "ponderhit" and one from the infinite
    // search that "quit" ended. That last search also has to send its move before Handle returns.
    EXPECT_EQ(transcript.Count("bestmove"), before + 3);
}

// Every level answers every kind of limit with a legal move, reports its
// search, and the searching levels say "score mate" when they see one.
TEST(UciEngineTest, PlaysEveryLevel) {
    const char* goCommands[] = {"go movetime 30", "go depth 3", "go nodes 3000",
                                "go wtime 2000 btime 2000 winc 20 binc 20"};
    for (int level = search::Player::kMinLevel; level <= search::Player::kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Transcript transcript;
        search::UciEngine engine(transcript.Writer());
        ASSERT_TRUE(engine.Handle("setoption name Level value " + std::to_string(level)));
        ASSERT_TRUE(engine.Handle("setoption name Seed value 9"));
        // Accepted options are silent, so a line here means one was refused; the failure text then
        // shows the reason.
        ASSERT_EQ(transcript.Size(), 0u) << transcript.Last("info string");
        std::string moves;
        for (int turn = 0; turn < 8; ++turn) {
            ASSERT_TRUE(engine.Handle("position startpos" + (moves.empty() ? "" : " moves" + moves)));
            const size_t from = transcript.Size();
            ASSERT_TRUE(engine.Handle(goCommands[turn % 4]));
            ASSERT_TRUE(transcript.WaitFor("bestmove", from));
            const std::string best = BestMoveOf(transcript.Last("bestmove"), engine);
            ASSERT_FALSE(best.empty());
            EXPECT_NE(transcript.Last("info depth").find(" pv " + best), std::string::npos);
            moves += " " + best;
        }
        // The eighth "position" command carried seven moves; the eighth answer never went back to
        // the engine.
        EXPECT_EQ(engine.Game().Moves().size(), 7u);

        ASSERT_TRUE(engine.Handle("position fen 7k/R7/8/8/8/8/8/1R2K3 w - - 0 1"));
        const size_t from = transcript.Size();
        ASSERT_TRUE(engine.Handle("go depth 3"));
        ASSERT_TRUE(transcript.WaitFor("bestmove", from));
        // Level 1 need only answer here. From level 2 on the mate must be found: the Rook on a7
        // holds the seventh rank and b1b8 gives check along the eighth.
        if (level > 1) {
            EXPECT_EQ(transcript.Last("bestmove"), "bestmove b1b8");
            EXPECT_NE(transcript.Last("info depth").find(" score mate 1 "), std::string::npos)
                << transcript.Last("info depth");
        }
        // An infinite search at this level ends only at "stop".
        ASSERT_TRUE(engine.Handle("position startpos"));
        const int before = transcript.Count("bestmove");
        ASSERT_TRUE(engine.Handle("go infinite"));
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(transcript.Count("bestmove"), before);
        ASSERT_TRUE(engine.Handle("stop"));
        EXPECT_EQ(transcript.Count("bestmove"), before + 1);
        BestMoveOf(transcript.Last("bestmove"), engine);
    }
}

// The opening of a session PyChess 1.0.3 sent to this engine in a makruk game
// against Fairy-Stockfish: a second "uci", the start as a FEN, clocks with
// increments. Every "go" must give a legal move of its position.
TEST(UciEngineTest, AnswersARecordedPyChessSession) {
    const char* const kRecorded[] = {
        "uci",
        "uci",
        "setoption name UCI_Variant value makruk",
        "isready",
        "ucinewgame",
        "position fen rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1",
        "go wtime 3785 winc 63 btime 60000 binc 63",
        "position fen rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1 moves h3h4 a6a5",
        "go wtime 3839 winc 63 btime 60892 binc 63",
        "position fen rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1 moves h3h4 a6a5 b1d2 b8d7 d3d4 "
        "g8e7 a3a4 e7d5 d2c4 d8c7 c4a5 b6a5",
        "go wtime 4102 winc 63 btime 65030 binc 63",
        "position fen rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1 moves h3h4 a6a5 b1d2 b8d7 d3d4 "
        "g8e7 a3a4 e7d5 d2c4 d8c7 c4a5 b6a5 a1a3 a8b8 e3e4 d5b6 d4d5 e6d5 e4d5 c6d5 c1d2 d7c5 d1e2 h6h5",
        "go wtime 4362 winc 63 btime 69340 binc 63",
        "quit",
    };
    Transcript transcript;
    search::UciEngine engine(transcript.Writer());
    int goes = 0;
    for (const char* command : kRecorded) {
        const bool more = engine.Handle(command);
        EXPECT_EQ(more, std::string(command) != "quit");
        if (std::string(command).rfind("go ", 0) == 0) {
            ++goes;
            ASSERT_TRUE(transcript.WaitFor("bestmove", 0)) << command;
            // From the second "go" on, an older bestmove satisfies the wait above at once.
            // StopSearch ends the search still running, and the count below holds only if its move
            // has been written by the time the call returns.
            engine.StopSearch();
            EXPECT_EQ(transcript.Count("bestmove"), goes);
            EXPECT_FALSE(BestMoveOf(transcript.Last("bestmove"), engine).empty());
        }
    }
    EXPECT_EQ(transcript.Count("uciok"), 2);
    EXPECT_EQ(transcript.Count("readyok"), 1);
    // Refusals are reported as "info string" lines, so none means the whole session was accepted.
    EXPECT_EQ(transcript.Count("info string"), 0);
    EXPECT_EQ(engine.Game().Moves().size(), 24u);
}

TEST(UciEngineTest, RefusedPositionsKeepThePreviousOne) {
    Transcript transcript;
    search::UciEngine engine(transcript.Writer());
    ASSERT_TRUE(engine.Handle("position startpos moves e3e4 d6d5"));
    // The position after both moves, not the start, so a refused command that reset the board
    // would show up as a different FEN.
    const std::string kept = engine.Game().FastPosition().Fen();
    struct Case {
        const char* command;
        const char* reason;
    };
    // In "moves e3e4 e3e4" the first move is legal and the second is not. The command is refused
    // as a whole, so the game must not be left with the first move played.
    const Case cases[] = {
        {"position fen rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNX w - - 0 1",
         "bad FEN: unknown piece letter"},
        {"position fen 3k4/8/8/8/8/8/8/8 w - - 0 1", "bad FEN: Player1 has 0 kings"},
        {"position fen", "position fen needs a FEN"},
        {"position startpos moves e3e4 e3e4", "illegal move e3e4"},
        {"position startpos moves e3e5", "illegal move e3e5"},
        {"position startpos moves e3e4m", "illegal move e3e4m"},
        {"position startpos moves 0000", "illegal move 0000"},
        {"position startpos e3e4", "unexpected 'e3e4'"},
        {"position", "position needs 'startpos' or 'fen'"},
        {"position sideways", "position needs 'startpos' or 'fen'"},
    };
    for (const Case& testCase : cases) {
        ASSERT_TRUE(engine.Handle(testCase.command));
        const std::string last = transcript.Lines().back();
        EXPECT_EQ(last.rfind(std::string("info string ") + testCase.reason, 0), 0u)
            << testCase.command << " -> " << last;
        EXPECT_EQ(engine.Game().FastPosition().Fen(), kept) << testCase.command;
    }
    ASSERT_TRUE(engine.Handle("go sometime"));  // unknown words are skipped
    ASSERT_TRUE(transcript.WaitFor("bestmove"));
    ASSERT_TRUE(engine.Handle("go depth"));
    // The earlier search has sent its move by now, so no late info line can follow this refusal
    // and take its place at the end.
    EXPECT_EQ(transcript.Lines().back(), "info string go depth needs a number");
}

TEST(UciEngineTest, PerftCountsAndDivides) {
    Transcript transcript;
    search::UciEngine engine(transcript.Writer());
    ASSERT_TRUE(engine.Handle("go perft 3"));
    EXPECT_EQ(transcript.Lines().back(), "Nodes searched: 12012");
    EXPECT_EQ(transcript.Count("a3a4: "), 1);
    // The start position has 23 legal moves, each with a line of its own; the two further lines
    // include the total.
    EXPECT_EQ(transcript.Lines().size(), 23u + 2u);
    ASSERT_TRUE(engine.Handle("position fen 4k3/8/8/P7/8/8/8/3K4 w - - 0 1"));
    ASSERT_TRUE(engine.Handle("go perft 1"));
    EXPECT_EQ(transcript.Count("a5a6m: 1"), 1);
    // The King on d1 has five squares (c1, e1, c2, d2, e2) and the pawn has its one promoting
    // step, which makes six.
    EXPECT_EQ(transcript.Lines().back(), "Nodes searched: 6");
}

TEST(UciEngineTest, AFixedSeedFixesTheMoves) {
    // Each call builds a new engine, so nothing carries over between games and the seed is the one
    // setting that differs.
    auto play = [](const char* seed) {
        Transcript transcript;
        search::UciEngine engine(transcript.Writer());
        engine.Handle(std::string("setoption name Seed value ") + seed);
        std::string moves;
        for (int turn = 0; turn < 12; ++turn) {
            engine.Handle("position startpos" + (moves.empty() ? "" : " moves" + moves));
            engine.Handle("go movetime 10");
            engine.StopSearch();
            // at(1) throws when there is no bestmove line, so a missing answer fails the test
            // instead of reading past the end.
            moves += " " + Words(transcript.Last("bestmove")).at(1);
        }
        return moves;
    };
    EXPECT_EQ(play("77"), play("77"));
    // One different move among the twelve is enough.
    EXPECT_NE(play("77"), play("78"));
}

// Lines made of command words, FEN pieces, move texts, numbers and stray
// bytes, in random order: the engine neither crashes nor stops answering.
TEST(UciEngineTest, SurvivesRandomInput) {
    // The list mixes valid words with broken FENs and a number of twenty nines, which does not fit
    // in 64 bits. It leaves out "quit", so the session goes on.
    const char* const kWords[] = {
        "uci",
        "isready",
        "go",
        "stop",
        "position",
        "startpos",
        "fen",
        "moves",
        "setoption",
        "name",
        "value",
        "UCI_Variant",
        "Level",
        "Seed",
        "makruk",
        "depth",
        "nodes",
        "movetime",
        "wtime",
        "btime",
        "winc",
        "binc",
        "movestogo",
        "infinite",
        "ponder",
        "perft",
        "ponderhit",
        "ucinewgame",
        "e3e4",
        "d6d5",
        "a5a6m",
        "h1h8",
        "0000",
        "-1",
        "0",
        "1",
        "2",
        "99999999999999999999",
        "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR",
        "4k3/8/M~7/8/8/8/8/3K4",
        "w",
        "b",
        "-",
        "//////",
        "M~~",
        "\t",
        "\r",
        "\xff\xfe",
    };
    // A fixed seed makes the same lines in each run, so a failure can be repeated.
    ThaiChessRandom random(99);
    Transcript transcript;
    search::UciEngine engine(transcript.Writer());
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        // The upper bound is left out, as the index into kWords below relies on. A line therefore
        // has zero to eight words, and zero gives the empty line.
        const int words = random.Range(0, 9);
        for (int w = 0; w < words; ++w) {
            if (w > 0) line += random.Range(0, 8) == 0 ? "  " : " ";
            if (random.Range(0, 10) == 0) {
                // About one word in ten is a single byte of arbitrary value, control characters
                // included.
                line += static_cast<char>(random.Range(0, 256));
            } else {
                line += kWords[random.Range(0, static_cast<int32_t>(std::size(kWords)))];
            }
        }
        // Keep perft and searches small so the run stays short.
        if (line.find("perft") != std::string::npos || line.find("infinite") != std::string::npos ||
            line.find("ponder") != std::string::npos) {
            line += " depth 1";
        }
        if (line.rfind("quit", 0) == 0) continue;
        const std::string command = line.substr(0, line.find(' '));
        if (command == "go" && line.find("perft") != std::string::npos) {
            // A random number after "perft" could ask for a depth that takes far too long, so the
            // whole line is replaced, along with the depth added above.
            line = "go perft 2";
        }
        engine.Handle(line);
    }
    // Ends a search the random lines may have left running. Its output would otherwise fall
    // between the two Size calls and break the count of exactly one new line.
    engine.StopSearch();
    const size_t before = transcript.Size();
    ASSERT_TRUE(engine.Handle("isready"));
    ASSERT_EQ(transcript.Size(), before + 1);
    EXPECT_EQ(transcript.Lines().back(), "readyok");
    ASSERT_TRUE(engine.Handle("position startpos moves e3e4"));
    ASSERT_TRUE(engine.Handle("go depth 1"));
    // "readyok" has index `before`, so the wait starts just after it and cannot be met by a move
    // from the random lines.
    ASSERT_TRUE(transcript.WaitFor("bestmove", before + 1));
}

TEST(UciEngineTest, SaysNoMoveWhenMated) {
    Transcript transcript;
    search::UciEngine engine(transcript.Writer());
    // Black is mated: rooks on the seventh and eighth ranks.
    ASSERT_TRUE(engine.Handle("position fen 4k3/R7/1R6/8/8/8/8/3K4 w - - 0 1 moves b6b8"));
    ASSERT_TRUE(engine.Handle("go depth 1"));
    ASSERT_TRUE(transcript.WaitFor("bestmove"));
    // A search without a legal move still has to send a bestmove line, so that a GUI waiting for
    // the answer is not left hanging.
    EXPECT_EQ(transcript.Last("bestmove"), "bestmove (none)");
    EXPECT_EQ(engine.Game().End(), ThaiChessEnd::Checkmate);
}

}  // namespace
