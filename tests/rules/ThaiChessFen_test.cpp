/*
 * Checks the FEN reader and writer against each other and against the rules controller. Text is
 * read into a record, and the tests compare piece ids, list order, error messages and the text
 * written back. Ids follow the order of the lists, so a change in that order changes saved records
 * and the default game along with them. The last tests edit the starting FEN at random and check
 * the parsing of moves in square notation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "framework/json/TeskJson.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessRandom.h"

namespace {

// Both ways of setting up a game must give the same record down to the ids, otherwise a piece id
// would mean different pieces depending on how the game was begun.
TEST(ThaiChessFenTest, StartingFenGivesTheDefaultRecord) {
    ThaiChessCtrl fromDefault;
    fromDefault.Init();
    fromDefault.LoadDefault();
    FenGame fromFen;
    EXPECT_EQ(fromFen.ctrl.Save(), fromDefault.Save());
}

// "id type x y promote" of each piece of a side's list.
std::vector<std::string> ListOf(const ChessPlayerData& player) {
    std::vector<std::string> entries;
    for (const auto& piece : player._chessDatas) {
        // The type is printed as its number. A promoted pawn keeps the pawn's type and gets the
        // mark at the end, so the M~ on e5 is listed as \"3 1 e5 ~\" among the pawns.
        entries.push_back(std::to_string(piece->_id) + " " + std::to_string(static_cast<int>(piece->_type)) +
                          " " + ThaiChessNotation::SquareText(piece->_x, piece->_y) +
                          (piece->_isPromote ? " ~" : ""));
    }
    return entries;
}

// Ids run on from Player1's list into Player2's: ten pieces take 1 to 10 and the next King gets
// 11. Within a kind the file comes first and then the rank, so b2 stands before b3 and both before
// e5. The counters 5 and 40 at the end of the text leave no trace in the record.
TEST(ThaiChessFenTest, ListOrderIsPawnsKingQueensRooksKnightsBishopsByFileThenRank) {
    ChessGameData data;
    std::string error;
    ASSERT_TRUE(ThaiChessFen::Read("s3k3/1n6/8/r3M~3/8/1P6/NP1M4/R2SKR1N b - - 5 40", data, error)) << error;
    EXPECT_EQ(ListOf(data._board._p1Data),
              (std::vector<std::string>{"1 1 b2", "2 1 b3", "3 1 e5 ~", "4 6 e1", "5 5 d2", "6 2 a1",
                                        "7 2 f1", "8 3 a2", "9 3 h1", "10 4 d1"}));
    EXPECT_EQ(ListOf(data._board._p2Data),
              (std::vector<std::string>{"11 6 e8", "12 2 a5", "13 3 b7", "14 4 a8"}));
    EXPECT_EQ(data._board._p1Data._kingChessData->_id, 4u);
    EXPECT_EQ(data._board._p2Data._kingChessData->_id, 11u);
    EXPECT_EQ(data._turnPlaySide, ThaiChessPlaySide::Player2);
    EXPECT_EQ(data._board._p1Data._thinkTime, 600000);
    EXPECT_EQ(data._board._p2Data._thinkTime, 600000);
    EXPECT_EQ(data._end, ThaiChessEnd::None);
    EXPECT_EQ(data._countingType, CountingType::None);
    EXPECT_TRUE(data._board._histActionDatas.empty());
    EXPECT_EQ(data._board._chessDataDic.Size(), 14u);
}

TEST(ThaiChessFenTest, RefusedPositions) {
    struct Case {
        const char* fen;
        const char* error;
    };
    // Ranks are read from 8 down to 1, so the second group is rank 7 in the messages. Squares are
    // added up: 44p makes 4 + 4 + 1 = 9 and is one too many. Two full ranks of Queens and a King
    // make 17 pieces. The last position is refused because Player1's King stands in check while
    // Player2 is to move.
    const Case cases[] = {
        {"", "empty FEN"},
        {"   ", "empty FEN"},
        {"rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR", "missing side to move"},
        {"rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR x", "side to move must be w or b, not 'x'"},
        {"rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1 extra", "too many fields"},
        {"rnsmksnr/8/pppppppp/8/8/PPPPPPPP/RNSKMSNR w", "expected 8 ranks, found 7"},
        {"rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR/8 w", "more than 8 ranks"},
        {"rnsmksnr/7/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w", "rank 7 has 7 squares, not 8"},
        {"rnsmksnr/9/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w", "unknown piece letter '9'"},
        {"rnsmksnrr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w", "rank 8 has more than 8 squares"},
        {"rnsmksnr/44p/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w", "rank 7 has more than 8 squares"},
        {"rnsqksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w", "unknown piece letter 'q'"},
        {"4k3/8/8/8/8/8/8/3K~4 w", "'~' may only follow a queen letter, not 'K'"},
        {"4k3/8/8/8/8/8/8/8 w", "Player1 has 0 kings, not 1"},
        {"4k3/8/8/8/8/8/8/K1K5 w", "Player1 has 2 kings, not 1"},
        {"8/8/8/8/8/8/8/3K4 w", "Player2 has 0 kings, not 1"},
        {"4k3/8/8/8/MMMMMMMM/MMMMMMMM/8/K7 w", "Player1 has 17 pieces, more than 16"},
        {"4k3/8/P7/8/8/8/8/3K4 w", "Player1 has an unpromoted pawn in its promotion zone at a6"},
        {"4k3/8/8/8/8/8/7p/3K4 w", "Player2 has an unpromoted pawn in its promotion zone at h2"},
        {"4k3/8/8/8/8/8/8/3K2r1 b", "the side not to move is in check"},
    };
    for (const Case& c : cases) {
        // A new record for each case, so the checks below show that a refused text leaves it
        // without pieces and without a side to move.
        ChessGameData data;
        std::string error;
        EXPECT_FALSE(ThaiChessFen::Read(c.fen, data, error)) << c.fen;
        EXPECT_EQ(error, c.error) << c.fen;
        EXPECT_EQ(data._board._chessDataDic.Size(), 0u) << c.fen;
        EXPECT_EQ(data._turnPlaySide, ThaiChessPlaySide::None) << c.fen;
    }
}

TEST(ThaiChessFenTest, AcceptedVariants) {
    // Between two and six fields are accepted. The second text has exactly six, with spaces around
    // them and a carriage return at the end, and what follows the side to move is not checked.
    const char* fens[] = {
        "4k3/8/8/8/8/8/8/3K4 w",                        // only two fields
        "  4k3/8/8/8/8/8/8/3K4   b  KQ  e3  7  99 \r",  // extra fields are ignored
        "4k3/8/M~7/8/8/8/8/3K4 w - - 0 1",              // promoted pawn in its zone
        "4k3/8/8/8/8/m~7/8/3K4 w - - 0 1",              // and Player2's
        "4k3/8/8/8/8/8/8/3K2r1 w - - 0 1",              // the side to move may be in check
        "4k3/8/8/8/MMMMMMMM/MMMMMMM1/8/K7 w",           // 16 pieces a side
    };
    for (const char* fen : fens) {
        ChessGameData data;
        std::string error;
        EXPECT_TRUE(ThaiChessFen::Read(fen, data, error)) << fen << ": " << error;
    }
}

TEST(ThaiChessFenTest, WriteReproducesTheFen) {
    // The texts all end in \"- - 0 1\" because the writer puts out just that for a record without
    // moves. Other trailing fields would be read but not reproduced.
    const char* fens[] = {
        "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1",
        "s3k3/1n6/8/r3M~3/8/1P6/NP1M4/R2SKR1N b - - 0 1",
        "4k3/8/m~7/8/8/8/8/3K4 w - - 0 1",
        "8/8/8/3k4/8/3K4/8/8 b - - 0 1",
    };
    for (const char* fen : fens) {
        ChessGameData data;
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Read(fen, data, error)) << fen << ": " << error;
        std::string written;
        ASSERT_TRUE(ThaiChessFen::Write(data, written, error));
        EXPECT_EQ(written, fen);
    }
}

TEST(ThaiChessFenTest, WriteCountsTheMovesPlayed) {
    FenGame game;
    const std::vector<std::string_view> moves = {"e3e4", "d6d5", "e4d5", "c6c5", "d5d6"};
    // The last number is 1 plus half the moves played, rounded down, so it rises after each move
    // of Player2: five moves give 1 + 2 = 3. The pawn reaching d6 promotes and is written as M~,
    // which lets the reader tell it from a real Queen.
    const char* expected[] = {
        "rnsmksnr/8/pppppppp/8/4P3/PPPP1PPP/8/RNSKMSNR b - - 0 1",
        "rnsmksnr/8/ppp1pppp/3p4/4P3/PPPP1PPP/8/RNSKMSNR w - - 0 2",
        "rnsmksnr/8/ppp1pppp/3P4/8/PPPP1PPP/8/RNSKMSNR b - - 0 2",
        "rnsmksnr/8/pp2pppp/2pP4/8/PPPP1PPP/8/RNSKMSNR w - - 0 3",
        "rnsmksnr/8/pp1M~pppp/2p5/8/PPPP1PPP/8/RNSKMSNR b - - 0 3",
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        game.Play(moves[i]);
        std::string fen;
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Write(game.ctrl._data, fen, error));
        EXPECT_EQ(fen, expected[i]);
    }
}

// A new record has no side to move, and the writer refuses it with a message instead of choosing a
// side.
TEST(ThaiChessFenTest, WriteRefusesARecordWithoutSideToMove) {
    ChessGameData data;
    std::string fen;
    std::string error;
    EXPECT_FALSE(ThaiChessFen::Write(data, fen, error));
    EXPECT_EQ(error, "the game has no side to move");
}

TEST(ThaiChessFenTest, LoadIntoAControllerThatHeldAGame) {
    FenGame game;
    game.PlayAll({"e3e4", "d6d5"});
    std::string error;
    ASSERT_TRUE(ThaiChessFen::Load(game.ctrl, "4k3/8/8/8/8/8/8/R2K4 w", error));
    EXPECT_TRUE(game.ctrl._data._board._histActionDatas.empty());
    EXPECT_TRUE(game.ctrl._data._board._patternDatas.empty());
    EXPECT_EQ(game.At("e3"), nullptr);
    EXPECT_EQ(game.At("a1")->_type, ThaiChessType::Rook);

    // A failed load does not bring back the earlier game. The controller is left empty, and
    // StartTurn returns false until something is loaded.
    EXPECT_FALSE(ThaiChessFen::Load(game.ctrl, "junk", error));
    EXPECT_EQ(game.At("a1"), nullptr);
    EXPECT_FALSE(game.ctrl.StartTurn());
}

TEST(ThaiChessFenTest, MutatedTextIsReadOrRefusedCleanly) {
    const std::string alphabet = "KMSNRPkmsnrp~/12345678 wb-";
    // A constant seed is used so that a failing text can be met again on another run, and the
    // lower bound on accepted texts at the end depends on it.
    ThaiChessRandom random(17);
    const std::string base(ThaiChessFen::START_FEN);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string fen = base;
        const int edits = random.Range(1, 4);
        for (int i = 0; i < edits; ++i) {
            // The size itself is passed as the upper bound, so this relies on Range leaving that
            // bound out. In the same way Range(1, 4) means one to three edits, too few to empty
            // the text.
            const auto pos = static_cast<size_t>(random.Range(0, static_cast<int32_t>(fen.size())));
            const char c =
                alphabet[static_cast<size_t>(random.Range(0, static_cast<int32_t>(alphabet.size())))];
            // The draw gives 0, 1 or 2, so replacing, inserting and erasing are equally served and
            // the default branch is the erasing one.
            switch (random.Range(0, 3)) {
                case 0:
                    fen[pos] = c;
                    break;
                case 1:
                    fen.insert(pos, 1, c);
                    break;
                default:
                    fen.erase(pos, 1);
                    break;
            }
        }
        ThaiChessCtrl ctrl;
        ctrl.Init();
        std::string error;
        if (!ThaiChessFen::Load(ctrl, fen, error)) {
            // A refusal has to say why, because the message is all a caller gets to show for it.
            EXPECT_FALSE(error.empty()) << fen;
            continue;
        }
        // Whatever was accepted is written back to an equal record and can be played.
        ++accepted;
        std::string written;
        ASSERT_TRUE(ThaiChessFen::Write(ctrl._data, written, error)) << fen;
        ChessGameData again;
        ASSERT_TRUE(ThaiChessFen::Read(written, again, error)) << fen << " -> " << written << ": " << error;
        // The two records are compared and not the two texts, since an accepted text may have odd
        // spacing or trailing fields that the writer replaces with its own.
        EXPECT_EQ(again.ToJson(), ctrl._data.ToJson()) << fen;
        ASSERT_TRUE(ctrl.StartTurn()) << fen;
    }
    EXPECT_GT(accepted, 100);  // the accepting path was exercised too
}

TEST(ThaiChessNotationTest, ParseAndFormat) {
    struct Case {
        const char* text;
        bool valid;
        int fromX, fromY, toX, toY;
    };
    // A move is exactly four characters, with letters of either case, and its squares count from
    // zero, so H8A1 goes from (7, 7) to (0, 0). File i and ranks 0 and 9 lie off the board, and a
    // fifth character is refused. The numbers of the invalid cases are placeholders that are never
    // compared.
    const Case cases[] = {
        {"a3a4", true, 0, 2, 0, 3},  {"H8A1", true, 7, 7, 0, 0},  {"a0a1", false, 0, 0, 0, 0},
        {"i1a1", false, 0, 0, 0, 0}, {"a1a", false, 0, 0, 0, 0},  {"a1a2q", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},     {"a9a1", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto move = ThaiChessNotation::ParseMove(c.text);
        ASSERT_EQ(move.has_value(), c.valid) << c.text;
        if (!move) continue;
        EXPECT_EQ(move->_from._x, c.fromX);
        EXPECT_EQ(move->_from._y, c.fromY);
        EXPECT_EQ(move->_to._x, c.toX);
        EXPECT_EQ(move->_to._y, c.toY);
    }
    EXPECT_EQ(ThaiChessNotation::SquareText(7, 0), "h1");
    // A square off the board gives a fixed text instead of a letter beyond h, so it can't be
    // mistaken for a real one.
    EXPECT_EQ(ThaiChessNotation::SquareText(8, 0), "??");
}

}  // namespace
