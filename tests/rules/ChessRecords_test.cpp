/*
 * Checks that pieces, players, boards, moves, counts and whole games keep their exact JSON form,
 * and that moves and counts can be applied and taken back on the records in memory. Most reading
 * tests parse a small literal, load it into one record and compare fields. Most writing tests
 * compare the full output text, which also pins key order. Reading a board joins the parts: its
 * pieces are stored by id, then history entries look up those ids to point at the same piece
 * objects. The last test covers a container of piece copies sorted by id.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "framework/json/TeskJson.h"
#include "rules/ChessCountingData.h"
#include "rules/ChessGameData.h"
#include "rules/ChessPieceCopies.h"

namespace {

// Filled by brace lists further down, so the order of these fields matters.
struct DefaultPiece {
    uint32_t id;
    ThaiChessPlaySide side;
    ThaiChessType type;
    int32_t x;
    int32_t y;
};

// Ids run on across both sides. Player1 gets pawns 1-8, King 9, Queen 10, rooks 11-12, knights
// 13-14 and bishops 15-16; Player2 repeats the pattern from 17 to 32. The order of the push_back
// calls therefore decides the ids and must match the order in which the board creates its pieces.
std::vector<DefaultPiece> ExpectedDefaultPieces() {
    std::vector<DefaultPiece> pieces;
    uint32_t id = 1;
    for (ThaiChessPlaySide side : {ThaiChessPlaySide::Player1, ThaiChessPlaySide::Player2}) {
        const bool p1 = side == ThaiChessPlaySide::Player1;
        // Rows count from 0 on Player1's side, so the pawns on rows 2 and 5 stand two rows ahead
        // of their home row.
        const int32_t home = p1 ? 0 : 7;
        for (int32_t x = 0; x < 8; ++x) pieces.push_back({id++, side, ThaiChessType::Pawn, x, p1 ? 2 : 5});
        // King and Queen swap columns between the sides, so each King faces the enemy Queen:
        // column 3 holds Player1's King and Player2's Queen.
        pieces.push_back({id++, side, ThaiChessType::King, p1 ? 3 : 4, home});
        pieces.push_back({id++, side, ThaiChessType::Queen, p1 ? 4 : 3, home});
        pieces.push_back({id++, side, ThaiChessType::Rook, 0, home});
        pieces.push_back({id++, side, ThaiChessType::Rook, 7, home});
        pieces.push_back({id++, side, ThaiChessType::Knight, 1, home});
        pieces.push_back({id++, side, ThaiChessType::Knight, 6, home});
        pieces.push_back({id++, side, ThaiChessType::Bishop, 2, home});
        pieces.push_back({id++, side, ThaiChessType::Bishop, 5, home});
    }
    return pieces;
}

TEST(ChessBoardDataTest, DefaultBoardHoldsThirtyTwoPiecesInTheFixedOrder) {
    ChessBoardData board;
    ChessBoardData::CreateDefaultBoardData(board);
    const std::vector<DefaultPiece> expected = ExpectedDefaultPieces();

    std::vector<const ChessData*> actual;
    for (const auto& piece : board._p1Data._chessDatas) actual.push_back(piece.get());
    for (const auto& piece : board._p2Data._chessDatas) actual.push_back(piece.get());
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(expected[i].id));
        EXPECT_EQ(actual[i]->_id, expected[i].id);
        EXPECT_EQ(actual[i]->_playSide, expected[i].side);
        EXPECT_EQ(actual[i]->_type, expected[i].type);
        EXPECT_EQ(actual[i]->_x, expected[i].x);
        EXPECT_EQ(actual[i]->_y, expected[i].y);
        EXPECT_FALSE(actual[i]->_isDead);
        EXPECT_FALSE(actual[i]->_isPromote);
    }
    // Eight pawns come before the King, which gives 9, and Player2's ids start 16 later, which
    // gives 25.
    EXPECT_EQ(board._p1Data._kingChessData->_id, 9u);
    EXPECT_EQ(board._p2Data._kingChessData->_id, 25u);

    // The id map enumerates Player1's pieces, then Player2's.
    uint32_t nextId = 1;
    for (const auto& [id, piece] : board._chessDataDic) {
        EXPECT_EQ(id, nextId++);
        EXPECT_EQ(piece->_id, id);
    }
    // One past the last id: 32 entries were visited without a gap.
    EXPECT_EQ(nextId, 33u);
}

TEST(ChessGameDataTest, FreshDefaultGameJson) {
    ThaiChessCtrl ctrl;
    ctrl.Init();
    ctrl.LoadDefault();
    const JsonNode json = ctrl.Save();

    // Comparing vectors makes the order of the keys part of the check, not just their presence.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"board", "turnPlaySide", "winPlaySide", "end", "countingPlaySide",
                                        "countingType", "countingCount", "countingNum"}));
    EXPECT_EQ(json["turnPlaySide"], 1);
    EXPECT_TRUE(json["board"]["histActions"].is_array());
    EXPECT_TRUE(json["board"]["histActions"].empty());
    EXPECT_EQ(json["board"]["p1"]["thinkTime"], 600000);
    EXPECT_EQ(json["board"]["p2"]["thinkTime"], 600000);
    EXPECT_EQ(json["board"]["p1"]["isKingCheck"], 0);
    // Index 8 is the ninth piece, Player1's King. Comparing text also shows that flags are written
    // as 0 and 1, not false and true.
    EXPECT_EQ(TeskJson::ToText(json["board"]["p1"]["chessDatas"][8]),
              R"({"id":9,"type":6,"playSide":1,"isDead":0,"isPromote":0,"x":3,"y":0})");
}

// A flag is true when its value reads as a nonzero integer, so 2 and the string "1" count. JSON
// true, null, a fraction and a missing key all read as false.
TEST(ChessDataTest, BooleansAreTheNumbersZeroAndOne) {
    struct Case {
        const char* json;
        bool expected;
    };
    const Case cases[] = {
        {R"({"isDead":1})", true},     {R"({"isDead":0})", false},
        {R"({"isDead":2})", true},     {R"({"isDead":"1"})", true},
        {R"({"isDead":true})", false}, {R"({"isDead":null})", false},
        {R"({"isDead":1.5})", false},  {R"({})", false},
    };
    for (const Case& c : cases) {
        // A new piece for each case keeps a flag set by one case from showing up in the next.
        ChessData piece;
        ASSERT_TRUE(piece.FromJson(TeskJson::Parse(c.json), nullptr)) << c.json;
        EXPECT_EQ(piece._isDead, c.expected) << c.json;
    }
}

// Numeric strings are converted, so "3" gives 3, while "abc" and the fraction 2.5 give 0; for the
// type, 0 is None. Bad fields do not make the read fail, but an empty node does.
TEST(ChessDataTest, NonIntegerFieldsReadAsZero) {
    ChessData piece;
    ASSERT_TRUE(piece.FromJson(TeskJson::Parse(R"({"id":"abc","type":2.5,"x":"3","y":"x"})"), nullptr));
    EXPECT_EQ(piece._id, 0u);
    EXPECT_EQ(piece._type, ThaiChessType::None);
    EXPECT_EQ(piece._x, 3);
    EXPECT_EQ(piece._y, 0);
    EXPECT_FALSE(piece.FromJson(JsonNode(), nullptr));
}

TEST(ChessPlayerDataTest, KingIsTheLastKingOfTheListOrNone) {
    ChessPlayerData player;
    player.FromJson(TeskJson::Parse(R"({"chessDatas":[{"id":1,"type":1},{"id":2,"type":4}],"thinkTime":5})"),
                    nullptr);
    EXPECT_EQ(player._chessDatas.size(), 2u);
    EXPECT_EQ(player._kingChessData, nullptr);
    EXPECT_EQ(player._thinkTime, 5);

    // The same player is read a second time, so the King pointer left null by the first list has
    // to be set anew. Ids 1 and 2 are both Kings (type 6) and the later one wins, although a rook
    // follows it.
    player.FromJson(
        TeskJson::Parse(R"({"chessDatas":[{"id":1,"type":6},{"id":2,"type":6},{"id":3,"type":2}]})"),
        nullptr);
    ASSERT_NE(player._kingChessData, nullptr);
    EXPECT_EQ(player._kingChessData->_id, 2u);
}

// A board with pieces 1 (Player1 rook on a1) and 2 (Player2 king on h8), and
// the given history.
JsonNode BoardWithHistory(const std::string& histActions) {
    // The history is spliced in as raw text, so the argument must itself be a valid JSON value.
    // Only ids 1 and 2 can be resolved on this board.
    return TeskJson::Parse(R"({"p1":{"chessDatas":[{"id":1,"type":2,"playSide":1,"x":0,"y":0}]},)"
                           R"("p2":{"chessDatas":[{"id":2,"type":6,"playSide":2,"x":7,"y":7}]},)"
                           R"("histActions":)" +
                           histActions + "}");
}

TEST(ChessActionDataTest, HistoryEntriesThatCannotBeResolvedKeepTheirPlaceWithoutData) {
    ChessBoardData board;
    board.FromJson(BoardWithHistory(R"([
        {"type":1,"time":10,"data":{"chessId":1,"toX":0,"toY":1,"fromX":0,"fromY":0}},
        {"type":1,"time":20,"data":{"chessId":99,"toX":0,"toY":1}},
        {"type":1,"time":30,"data":{"chessId":1,"killChessId":77,"toX":0,"toY":2,"fromX":0,"fromY":1}},
        {"type":1,"time":35,"data":{"chessId":1,"killChessId":2,"toX":7,"toY":7}},
        {"type":2,"time":40,"data":{"type":1}},
        {"type":2,"time":50},
        {"type":5,"time":60,"data":{"type":1}},
        null,
        {"type":1,"time":70}
    ])"));

    // Skipping the null entry shifts what follows: the entry with time 70 is ninth in the text but
    // sits at index 7.
    const auto& hist = board._histActionDatas;
    ASSERT_EQ(hist.size(), 8u);  // only the null entry is skipped

    const auto* move = dynamic_cast<const ChessMoveData*>(hist[0]->_data.get());
    ASSERT_NE(move, nullptr);
    // Pointer equality shows that the move refers to the board's own piece and not to a copy.
    EXPECT_EQ(move->_chessData, board._chessDataDic.Find(1));
    EXPECT_EQ(move->_killChessData, nullptr);
    EXPECT_EQ(hist[0]->_time, 10);

    EXPECT_EQ(hist[1]->_type, ChessActionType::Move);
    EXPECT_EQ(hist[1]->_data, nullptr);  // unknown moving piece

    move = dynamic_cast<const ChessMoveData*>(hist[2]->_data.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->_killChessData, nullptr);  // unknown captured piece means no capture

    move = dynamic_cast<const ChessMoveData*>(hist[3]->_data.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->_killChessData, board._chessDataDic.Find(2));

    const auto* counting = dynamic_cast<const ChessCountingData*>(hist[4]->_data.get());
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(counting->_type, CountingType::Board);

    EXPECT_EQ(hist[5]->_type, ChessActionType::Counting);
    EXPECT_EQ(hist[5]->_data, nullptr);
    // The unknown type number survives the read, while its data is dropped although it would suit
    // a count.
    EXPECT_EQ(static_cast<int32_t>(hist[6]->_type), 5);
    EXPECT_EQ(hist[6]->_data, nullptr);
    EXPECT_EQ(hist[7]->_time, 70);
    EXPECT_EQ(hist[7]->_data, nullptr);

    // Entries without data are written without "data".
    EXPECT_EQ(TeskJson::ToText(hist[1]->ToJson()), R"({"type":1,"time":20})");
}

TEST(ChessMoveDataTest, JsonFormWritesTheCapturedPieceOnlyForCaptures) {
    ChessData mover;
    mover._id = 4;
    ChessData victim;
    victim._id = 30;
    // The constructor takes the start square before the target, whereas the JSON writes the target
    // first.
    ChessMoveData move(&mover, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(TeskJson::ToText(move.ToJson()),
              R"({"chessId":4,"isPromote":0,"toX":3,"toY":4,"fromX":1,"fromY":2})");
    move._killChessData = &victim;
    move._isPromote = true;
    EXPECT_EQ(TeskJson::ToText(move.ToJson()),
              R"({"chessId":4,"isPromote":1,"killChessId":30,"toX":3,"toY":4,"fromX":1,"fromY":2})");
}

// A move stores piece ids in JSON but pointers in memory, so reading needs the id map as context.
// A null context, or one wrapping another type, makes the read return false.
TEST(ChessMoveDataTest, ReadingNeedsThePieceMap) {
    ChessMoveData move;
    const JsonNode node = TeskJson::Parse(R"({"chessId":1,"toX":0,"toY":1})");
    EXPECT_FALSE(move.FromJson(node, nullptr));
    const int notAMap = 5;
    const TeskJsonRef<int> wrongContext(notAMap);
    EXPECT_FALSE(move.FromJson(node, &wrongContext));
}

TEST(ChessCountingDataTest, CreateFromJson) {
    EXPECT_EQ(ChessCountingData::CreateFromJson(JsonNode()), nullptr);
    const auto counting = ChessCountingData::CreateFromJson(TeskJson::Parse(R"({"type":2})"));
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(counting->_type, CountingType::Piece);
    EXPECT_EQ(TeskJson::ToText(counting->ToJson()), R"({"type":2})");
}

// The number rises only when the side that is not counting has moved, so it goes 1, 1, 2 here.
// Rollback lowers it only when the counting side is to move.
TEST(ChessGameDataTest, CountingBookkeeping) {
    ChessGameData game;
    game._turnPlaySide = ThaiChessPlaySide::Player1;
    game.IncreaseCounting();
    EXPECT_EQ(game._countingNum, 0);  // no count runs

    game._countingType = CountingType::Board;
    game._countingPlaySide = ThaiChessPlaySide::Player2;
    game._countingCount = 64;
    game._countingNum = 1;
    game._turnPlaySide = ThaiChessPlaySide::Player2;
    game.IncreaseCounting();
    EXPECT_EQ(game._countingNum, 1);  // the counting side moved
    game._turnPlaySide = ThaiChessPlaySide::Player1;
    game.IncreaseCounting();
    EXPECT_EQ(game._countingNum, 2);

    game.RollbackCounting();  // side to move is not the counting side
    EXPECT_EQ(game._countingNum, 2);
    game._turnPlaySide = ThaiChessPlaySide::Player2;
    game.RollbackCounting();
    EXPECT_EQ(game._countingNum, 1);
    // Taking back from 1 ends the count and clears all four fields, rather than leaving a running
    // count at 0.
    game.RollbackCounting();
    EXPECT_EQ(game._countingType, CountingType::None);
    EXPECT_EQ(game._countingPlaySide, ThaiChessPlaySide::None);
    EXPECT_EQ(game._countingCount, 0);
    EXPECT_EQ(game._countingNum, 0);
}

TEST(ChessBoardDataTest, ApplyAndRevertMoveData) {
    ChessData pawn;
    pawn._type = ThaiChessType::Pawn;
    pawn._x = 4;
    pawn._y = 4;
    ChessData victim;
    victim._x = 5;
    victim._y = 5;
    ChessMoveData move(&pawn, 4, 4, 5, 5, &victim);
    move._isPromote = true;

    // The board stays empty because applying and reverting work through the pointers held by the
    // move.
    ChessBoardData board;
    board.ApplyMoveData(move);
    EXPECT_TRUE(victim._isDead);
    EXPECT_TRUE(pawn._isPromote);
    EXPECT_EQ(pawn._x, 5);
    EXPECT_EQ(pawn._y, 5);
    board.RevertMoveData(move);
    EXPECT_FALSE(victim._isDead);
    EXPECT_FALSE(pawn._isPromote);
    EXPECT_EQ(pawn._x, 4);
    EXPECT_EQ(pawn._y, 4);

    // Only a Pawn takes the promotion flag.
    ChessData rook;
    rook._type = ThaiChessType::Rook;
    ChessMoveData rookMove(&rook, 0, 0, 0, 5, nullptr);
    rookMove._isPromote = true;
    board.ApplyMoveData(rookMove);
    EXPECT_FALSE(rook._isPromote);
}

}  // namespace

namespace {

// The input ids are 7, 2, 7, 5, 2 with x running from 0 to 4. The later 7 (x 2) and the later 2 (x
// 4) replace the earlier ones, leaving 2, 5, 7 in order.
TEST(ChessPieceCopiesTest, KeepsCopiesSortedByIdTheLastOfAnIdWinning) {
    std::vector<std::unique_ptr<ChessData>> pieces;
    for (const auto& [id, x] :
         std::vector<std::pair<uint32_t, int32_t>>{{7, 0}, {2, 1}, {7, 2}, {5, 3}, {2, 4}}) {
        pieces.push_back(
            ChessBoardData::CreateChessData(id, ThaiChessPlaySide::Player1, ThaiChessType::Rook, x, 0));
    }
    std::vector<ChessData*> list;
    for (const auto& piece : pieces) list.push_back(piece.get());
    ChessPieceCopies copies;
    copies.Assign(list);
    std::vector<std::pair<uint32_t, int32_t>> actual;
    for (const auto& [id, piece] : copies) actual.emplace_back(id, piece._x);
    EXPECT_EQ(actual, (std::vector<std::pair<uint32_t, int32_t>>{{2, 4}, {5, 3}, {7, 2}}));
    // The new x of 6 also serves below, where this piece is stored under key 5.
    pieces[0]->_x = 6;  // copies do not follow the pieces
    EXPECT_EQ(copies.at(7)._x, 2);
    EXPECT_EQ(copies.find(3), copies.end());
    EXPECT_THROW(copies.at(3), std::out_of_range);
    // The key passed in decides the slot, not the piece's own id: pieces[3] has id 5 but goes in
    // under 3. Key 3 is new and key 5 is overwritten, so the size grows from 3 to 4.
    copies.insert_or_assign(3, *pieces[3]);
    copies.insert_or_assign(5, *pieces[0]);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(copies.at(3)._x, 3);
    EXPECT_EQ(copies.at(5)._x, 6);
    // Assign replaces the whole content, so an empty list clears it.
    copies.Assign({});
    EXPECT_TRUE(copies.empty());
}

}  // namespace
