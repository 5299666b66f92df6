// The play scene against a scripted host: what a host may send wrong.
#include <cmath>
#include <limits>

#include "OnlineFixture.h"
#include "framework/encoding/TeskByteList.h"
#include "platform/ui/control/Button.h"
#include "play/panels/EndGameUI.h"
#include "ui/popup/TeskUuiPopup.h"

using namespace OnlineTest;

namespace {

// Drives the play scene from outside: each test opens it against a FakeHost, sends host messages
// and reads back what the client sent, what the scene shows and what the match holds. JoinAndStart
// walks the handshake up to a running turn; tests that load a game already in play pass a running
// flag to LoadMatch instead. Time comes from the fixture's `clock`, so clock texts are exact.
// StepUntil waits for something to happen, while a fixed run of Step calls shows that nothing more
// does. Looped tests make a new host per case, so message counts start at zero.
class PlayOnlineHostile : public OnlineFixture {
protected:
    // Joins, loads `game` and starts Player1's turn at the clock's time.
    void JoinAndStart(const JsonNode& game = FreshGame()) {
        // Room 7, player 11. Each later wait confirms the client's reply before the host goes on:
        // connect, then load and acknowledgement, then START_PLAY and readiness, then the turn.
        // This leaves one PLAYER_READY already counted, which later tests build on.
        Open(Entry(host.Port(), 7, 11, "Alice"));
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
        host.Send(HostReplies::LoadMatch(LoadNode(game), false, ThaiChessReady::Join, 0));
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::MSG_RES) == 1; }));
        host.Send(HostReplies::Bare(TCHMsgId::START_PLAY));
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::PLAYER_READY) == 1; }));
        // The turn starts at the clock's present time, so none of it is used yet and the panel
        // shows the full time.
        host.Send(HostReplies::Time(TCHMsgId::START_TURN, clock.NowMs()));
        ASSERT_TRUE(StepUntil([&] { return Match().IsTurnStarted(); }));
    }
    // The one PLAY_ERROR the client sent: its kind and its JSON.
    std::optional<std::pair<PlayError, JsonNode>> OnlyPlayError() {
        // EXPECT with an early return is used because ASSERT macros need a function returning
        // void. The caller checks the optional before it reads the report.
        const auto sent = host.SentOf(TCHMsgId::PLAY_ERROR);
        EXPECT_EQ(sent.size(), 1u);
        if (sent.size() != 1) return std::nullopt;
        TeskByte reader(sent[0].bytes);
        // Skips the message id. The kind byte and then the JSON text follow, so the reads must
        // stay in this order.
        reader.ReadByte();
        const auto kind = static_cast<PlayError>(reader.ReadByte());
        JsonNode json = TeskJson::Parse(reader.ReadUTF8String());
        EXPECT_TRUE(json.is_object());
        return std::make_pair(kind, json);
    }

    FakeHost host;
};

// Takes uint8_t values, so a constant above 255 in a test's list does not compile.
ByteArray Raw(std::initializer_list<uint8_t> bytes) {
    return ByteArray(bytes);
}

TEST_F(PlayOnlineHostile, JoiningSendsTheRoomThePlayerAndItsTokenThenLoadsAndAcknowledges) {
    JoinAndStart();
    TeskByte connect(host.SentOf(TCHMsgId::CONNECT_ROOM)[0].bytes);
    connect.ReadByte();
    // Past the id byte the fields are read in wire order: the room as a long, the player as an
    // unsigned int, the token as a string. A read of another width would shift the ones after it.
    EXPECT_EQ(connect.ReadLong(), 7);
    EXPECT_EQ(connect.ReadUInt(), 11u);
    EXPECT_EQ(connect.ReadUTF8String(), "token-11");
    EXPECT_EQ(host.Count(TCHMsgId::SYNC_TIME), 1u);
    // The acknowledgement is the request byte alone.
    EXPECT_EQ(host.SentOf(TCHMsgId::MSG_RES)[0].bytes, Raw({129, 5}));
    // The first byte is the message id and the second the kind of readiness: 2 here, after
    // START_PLAY, and 3 once a relayed move has been animated.
    EXPECT_EQ(host.SentOf(TCHMsgId::PLAYER_READY)[0].bytes, Raw({7, 2}));
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player1);
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "1:00");
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
}

TEST_F(PlayOnlineHostile, TheSideIsFoundByThePlayersIdBeforeItsName) {
    // Both sides carry the player's name; the id names Player2.
    Open(Entry(host.Port(), 7, 12, "Alice"));
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
    // With the same name on both sides a match by name could not tell them apart, so Player2 can
    // come only from the id 12.
    host.Send(
        HostReplies::LoadMatch(LoadNode(FreshGame(), "Alice", "Alice"), false, ThaiChessReady::Join, 0));
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::MSG_RES) == 1; }));
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(Scene()->GetViewPlaySide(), ThaiChessPlaySide::Player2);
}

TEST_F(PlayOnlineHostile, AMoveIsSentAndPlayedOnlyWhenTheHostRelaysIt) {
    JoinAndStart();
    // The first tap selects the piece and the second sends the move. The Step after each tap lets
    // the scene take it before the next one.
    ASSERT_TRUE(Scene()->TapSquare("e3"));
    Step();
    ASSERT_TRUE(Scene()->TapSquare("e4"));
    Step();
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CL_MOVE_CHESS) == 1; }));
    TeskByte reader(host.SentOf(TCHMsgId::CL_MOVE_CHESS)[0].bytes);
    reader.ReadByte();
    const JsonNode move = TeskJson::Parse(reader.ReadUTF8String());
    ASSERT_TRUE(move.is_object());
    // Coordinates count from zero: e is x = 4 and rank 4 is y = 3, so e3 is (4, 2) and e4 is (4,
    // 3).
    EXPECT_EQ(TeskJson::GetInt(move, "toX"), 4);
    EXPECT_EQ(TeskJson::GetInt(move, "toY"), 3);
    // Nothing is played locally, and the piece cannot be moved again.
    EXPECT_EQ(Scene()->GetMoveCount(), 0u);
    // The think time reads -1 while the sent move waits for the host, meaning that no turn of the
    // player's is being timed.
    EXPECT_EQ(Scene()->GetTurnThinkTimeMs(), -1);
    ASSERT_TRUE(Scene()->TapSquare("d3"));
    Step();
    EXPECT_EQ(Scene()->GetSelectedChess(), nullptr);

    // The id is taken from the client's own message, so the host relays the very piece that was
    // tapped.
    const uint32_t chessId = static_cast<uint32_t>(TeskJson::GetInt(move, "chessId"));
    host.Send(HostReplies::SvMoveChess(chessId, 4, 3, 54321));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == 1; }));
    // The host's remaining time replaces the local one and is cut to whole seconds: 54321 ms shows
    // as 54.
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "54");
    // The animation ends: readiness once.
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::PLAYER_READY) == 2; }));
    EXPECT_EQ(host.SentOf(TCHMsgId::PLAYER_READY)[1].bytes, Raw({7, 3}));
    // Thirty more frames would reveal a readiness sent again per frame; the count stays at two,
    // one from the start and one from the move.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(host.Count(TCHMsgId::PLAYER_READY), 2u);
}

TEST_F(PlayOnlineHostile, StartTurnBeforeTheAnimationEndsSendsNoReadiness) {
    JoinAndStart();
    // The piece on e3 is found by its square and its move to e4 looked up in the client's own
    // rules, so the relayed move is a legal one.
    const ChessMoveData* move =
        Match().GetCtrl().GetMoveData(Match().GetCtrl()._board.GetChessDataOnBoard(4, 2)->_id, 4, 3);
    ASSERT_NE(move, nullptr);
    // Both messages go out with no frame between them, so the next turn starts while the move is
    // still being animated.
    host.Send(HostReplies::SvMoveChess(move->_chessData->_id, 4, 3, 50000));
    host.Send(HostReplies::Time(TCHMsgId::START_TURN, clock.NowMs()));
    ASSERT_TRUE(StepUntil([&] { return Match().IsTurnStarted() && Scene()->GetMoveCount() == 1; }));
    for (int i = 0; i < 60; ++i) Step();
    // The one readiness is that of JoinAndStart. The host has already started the next turn, so
    // there is nothing left to be ready for.
    EXPECT_EQ(host.Count(TCHMsgId::PLAYER_READY), 1u);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player2);
}

TEST_F(PlayOnlineHostile, ARunningTurnLoadedLateShowsTheTimeAlreadyUsed) {
    Open(Entry(host.Port(), 7, 11, "Alice"));
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
    // The game is loaded as running with a turn that began 20 s ago: 60000 - 20000 leaves 40000
    // ms, shown as 40.
    host.Send(HostReplies::LoadMatch(LoadNode(FreshGame(60000)), true, ThaiChessReady::None,
                                     clock.NowMs() - 20000));
    // Loaded() stands first so that Match() is not read before the scene has its game.
    ASSERT_TRUE(StepUntil([&] { return Loaded() && Match().IsTurnStarted(); }));
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "40");
    EXPECT_EQ(Scene()->GetTurnThinkTimeMs(), 40000);
    clock.Advance(1500);
    Step();
    // 40000 - 1500 = 38500 ms, and the part of a second is dropped, so the panel reads 38 and not
    // 39.
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "38");
    // The turn runs on: only the load check's StartPlay readiness goes out
    // (the host ignores it while a turn runs), nothing for the turn itself.
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::PLAYER_READY) == 1; }));
    for (int i = 0; i < 30; ++i) Step();
    ASSERT_EQ(host.Count(TCHMsgId::PLAYER_READY), 1u);
    EXPECT_EQ(host.SentOf(TCHMsgId::PLAYER_READY)[0].bytes, Raw({7, 2}));
}

TEST_F(PlayOnlineHostile, ATimeUpIsClaimedOnceWithTheOtherSideAsWinner) {
    JoinAndStart(FreshGame(3000));
    // Uses up the 3000 ms exactly, so a remaining time of zero already counts as time up.
    clock.Advance(3000);
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CL_END_GAME) == 1; }));
    // The claim holds the id, the kind of end and the winner's side. Player1 ran out of time, so
    // the last byte names Player2.
    EXPECT_EQ(host.SentOf(TCHMsgId::CL_END_GAME)[0].bytes,
              Raw({15, static_cast<uint8_t>(ThaiChessEnd::Timeup), 2}));
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "0");
    // A further second past zero and ten frames would bring out a claim that is repeated while the
    // clock stands at zero.
    clock.Advance(1000);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(host.Count(TCHMsgId::CL_END_GAME), 1u);
    // The end is the host's.
    EXPECT_FALSE(Match().IsOver());
    // The record agrees with the client's own claim: same kind, same winner, with 12 as Player2's
    // id. The client therefore shows the loss, records the end once and sends no CL_ENDERROR.
    EndGameData end{ThaiChessEnd::Timeup, ThaiChessPlaySide::Player2, 12};
    host.Send(HostReplies::SvEndGame(end, -20.0, 2));
    ASSERT_TRUE(StepUntil([&] { return Match().IsOver(); }));
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Result/LoseTxt"));
    EXPECT_EQ(Scene()->GetRecordedEndCount(), 1);
    EXPECT_EQ(host.Count(TCHMsgId::CL_ENDERROR), 0u);
}

// Games the client's rules refuse: a load failure, reported once.
TEST_F(PlayOnlineHostile, ALoadedGameTheRulesRefuseIsReportedAsALoadFailure) {
    // Each case damages its own copy of a valid game in one place, so the refusal can be put down
    // to that one change.
    struct Case {
        const char* name;
        std::function<void(JsonNode&)> spoil;
    } cases[] = {
        {"a piece off the board", [](JsonNode& g) { g["board"]["p1"]["chessDatas"][0]["x"] = 9; }},
        {"two pieces with one id",
         [](JsonNode& g) {
             // A relayed move names its piece by id alone, so two pieces sharing an id would leave
             // open which one moves.
             g["board"]["p2"]["chessDatas"][0]["id"] = g["board"]["p1"]["chessDatas"][0]["id"];
         }},
        {"no King",
         [](JsonNode& g) {
             JsonNode& pieces = g["board"]["p1"]["chessDatas"];
             // The pieces to keep are copied to a new array, because removing elements from the
             // array being looped over would upset the iteration. Player1 loses the King;
             // Player2's pieces stay as they were.
             JsonNode kept = JsonNode::array();
             for (const JsonNode& piece : pieces) {
                 if (TeskJson::GetInt(piece, "type") != static_cast<int32_t>(ThaiChessType::King))
                     kept.push_back(piece);
             }
             pieces = kept;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A host of its own gives each case counts from zero; with a shared one, the wait for
        // exactly one PLAY_ERROR would already be met by the case before.
        FakeHost fresh;
        JsonNode game = FreshGame();
        c.spoil(game);
        Open(Entry(fresh.Port(), 7, 11, "Alice"));
        ASSERT_TRUE(StepUntil([&] { return fresh.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
        fresh.Send(HostReplies::LoadMatch(LoadNode(game), false, ThaiChessReady::Join, 0));
        ASSERT_TRUE(StepUntil([&] { return fresh.Count(TCHMsgId::PLAY_ERROR) == 1; }));
        TeskByte reader(fresh.SentOf(TCHMsgId::PLAY_ERROR)[0].bytes);
        reader.ReadByte();
        EXPECT_EQ(static_cast<PlayError>(reader.ReadByte()), PlayError::LoadMatch);
        const JsonNode detail = TeskJson::Parse(reader.ReadUTF8String());
        ASSERT_TRUE(detail.is_object());
        // The report must carry both "data" and "save", even though no game could be loaded.
        EXPECT_TRUE(detail.contains("data"));
        EXPECT_TRUE(detail.contains("save"));
        EXPECT_TRUE(PopupSays("SID_LOAD_MATCH_FAIL"));
        // A refused load is not acknowledged, so the host gets the error in place of MSG_RES and
        // not in addition to it.
        EXPECT_EQ(fresh.Count(TCHMsgId::MSG_RES), 0u);
        // The app goes while `fresh` still exists, since that host is destroyed at the end of the
        // pass. Clearing the preferences keeps stored values from reaching the next case.
        _app.reset();
        TeskPref::Clear();
    }
}

TEST_F(PlayOnlineHostile, AMoveOfAnUnknownPieceIsReportedWithTheReceivedValues) {
    JoinAndStart();
    // No piece of the game has the id 999, so the client cannot play the move and has to report
    // it.
    host.Send(HostReplies::SvMoveChess(999, 4, 3, 12345));
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::PLAY_ERROR) == 1; }));
    const auto report = OnlyPlayError();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->first, PlayError::Move);
    // "data" repeats the values as they were received and "save" holds an object beside it, so
    // both can be compared on the host's side.
    const JsonNode& data = report->second["data"];
    EXPECT_EQ(TeskJson::GetInt(data, "chessId"), 999);
    EXPECT_EQ(TeskJson::GetInt(data, "x"), 4);
    EXPECT_EQ(TeskJson::GetInt(data, "y"), 3);
    EXPECT_EQ(TeskJson::GetInt(data, "thinkTime"), 12345);
    EXPECT_TRUE(report->second["save"].is_object());
    EXPECT_TRUE(PopupSays("SID_PLAY_ERROR"));
    EXPECT_EQ(Scene()->GetMoveCount(), 0u);
    // What follows the disagreement is not reported again.
    host.Send(HostReplies::SvMoveChess(998, 4, 3, 1));
    // The second move names an unknown piece too. These frames give the client time to handle it,
    // and the count must still be one.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 1u);
}

// Malformed messages: reported as a message failure, never a crash.
TEST_F(PlayOnlineHostile, AMalformedMessageIsReportedAsAMessageFailure) {
    // Two days are 172,800,000 ms, counted from HostSystemClock and not from the test's `clock`.
    // The message itself is whole; its value is what gets refused.
    const int64_t farAway = HostSystemClock::Instance().NowMs() + 2LL * 24 * 3600 * 1000;
    // The cases fail in different ways: some messages end too early, some lack a record, and some
    // are complete but hold an impossible time. The smallest int64 is one of these, as subtracting
    // it from a present time would overflow.
    struct Case {
        const char* name;
        std::function<ByteArray()> message;
    } cases[] = {
        {"a truncated START_TURN",
         [] {
             // A time takes eight bytes, but three follow the id, so the read runs out inside the
             // value.
             return Raw({8, 1, 2, 3});
         }},
        {"a truncated SV_MOVE_CHESS",
         [] {
             // The message stops before the four values of a move (piece, x, y and time) are
             // complete.
             return Raw({10, 1, 0, 0, 0, 4, 0, 0, 0});
         }},
        {"a START_TURN two days off", [farAway] { return HostReplies::Time(TCHMsgId::START_TURN, farAway); }},
        {"a SYNC_TIME at the end of time",
         [] { return HostReplies::Time(TCHMsgId::SYNC_TIME, std::numeric_limits<int64_t>::min()); }},
        {"an SV_END_GAME without its record",
         [] {
             TeskByteList list;
             list.Write(static_cast<uint8_t>(TCHMsgId::SV_END_GAME));
             // A zero length stands for a record that is absent. The fields after it are written
             // in full, so the missing record is the one thing wrong.
             list.Write(int32_t{0});
             list.Write(0.0);
             list.Write(int32_t{0});
             return list.GetBytes();
         }},
        {"a PLAYER_JOIN without its member",
         [] {
             return Raw({2, 0, 0, 0, 0});
         }},
        {"a load node longer than the message",
         [] {
             // The length says 100 but a single byte follows, so the reader has to check a length
             // against what is left before using it.
             return Raw({5, 100, 0, 0, 0, 'a'});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost fresh;
        Open(Entry(fresh.Port(), 7, 11, "Alice"));
        ASSERT_TRUE(StepUntil([&] { return fresh.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
        // Loading a game already in play gets to a started turn without the START_PLAY steps, so
        // the malformed message meets a working match.
        fresh.Send(HostReplies::LoadMatch(LoadNode(FreshGame()), true, ThaiChessReady::None, clock.NowMs()));
        ASSERT_TRUE(StepUntil([&] { return Loaded() && Match().IsTurnStarted(); }));
        fresh.Send(c.message());
        ASSERT_TRUE(StepUntil([&] { return fresh.Count(TCHMsgId::PLAY_ERROR) == 1; }));
        TeskByte reader(fresh.SentOf(TCHMsgId::PLAY_ERROR)[0].bytes);
        reader.ReadByte();
        EXPECT_EQ(static_cast<PlayError>(reader.ReadByte()), PlayError::NetMsg);
        const JsonNode detail = TeskJson::Parse(reader.ReadUTF8String());
        ASSERT_TRUE(detail.is_object());
        // The reason's wording is left open; it just may not be empty.
        EXPECT_FALSE(TeskJson::GetString(detail["data"], "err", "").empty());
        EXPECT_TRUE(PopupSays("SID_PLAY_ERROR"));
        _app.reset();
        TeskPref::Clear();
    }
}

TEST_F(PlayOnlineHostile, IdsTheClientDoesNotHandleAreIgnored) {
    JoinAndStart();
    host.Send(Raw({36}));
    host.Send(Raw({200, 1, 2}));
    // 129 is the id of MSG_RES, here answering a request 33. So the test covers an unexpected
    // answer as well as unexpected ids.
    host.Send(Raw({129, 33, 1}));
    // A valid move after the ignored messages proves that the connection is still read and that
    // none of them stopped the match.
    host.Send(HostReplies::SvMoveChess(Match().GetCtrl()._board.GetChessDataOnBoard(4, 2)->_id, 4, 3, 40000));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == 1; }));
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
}

// Rating changes that are not numbers, or beyond any integer, show as a
// clamped change; the end itself stands.
TEST_F(PlayOnlineHostile, AnEndWithAPointChangeThatIsNotANumberShowsNoChange) {
    // NaN and infinity hide the point text, while 1e300 is finite and is shown clamped. Converting
    // a double that large straight to an integer type is undefined behaviour in C++, so the clamp
    // has to come first.
    struct Case {
        const char* name;
        double change;
        bool isPointShown;
    } cases[] = {
        {"not a number", std::nan(""), false},
        {"infinite", std::numeric_limits<double>::infinity(), false},
        {"beyond any integer", 1e300, true},
        {"a real change", 12.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost fresh;
        Open(Entry(fresh.Port(), 7, 11, "Alice"));
        ASSERT_TRUE(StepUntil([&] { return fresh.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
        fresh.Send(HostReplies::LoadMatch(LoadNode(FreshGame()), true, ThaiChessReady::None, clock.NowMs()));
        ASSERT_TRUE(StepUntil([&] { return Loaded() && Match().IsTurnStarted(); }));
        // Player1, id 11, is the winner and is Alice herself, hence the win text. The coins and
        // the end are shown whatever the point change is.
        fresh.Send(
            HostReplies::SvEndGame({ThaiChessEnd::Concede, ThaiChessPlaySide::Player1, 11}, c.change, 10));
        ASSERT_TRUE(StepUntil([&] { return Match().IsOver(); }));
        EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Result/WinTxt"));
        EXPECT_EQ(driver->IsShown("Canvas/EndGame/EndGamePanel/Reward/PointTxt"), c.isPointShown);
        EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Reward/CoinTxt"));
        EXPECT_EQ(fresh.Count(TCHMsgId::PLAY_ERROR), 0u);
        _app.reset();
        TeskPref::Clear();
    }
}

TEST_F(PlayOnlineHostile, ANegativeRemainingTimeShowsZero) {
    JoinAndStart();
    // The negative time is taken as zero both on the panel and in the match. The move still
    // counts, and the game does not stop over it.
    host.Send(HostReplies::SvMoveChess(Match().GetCtrl()._board.GetChessDataOnBoard(4, 2)->_id, 4, 3, -5000));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == 1; }));
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "0");
    EXPECT_EQ(Match().GetRemainingMs(ThaiChessPlaySide::Player1), 0);
}

TEST_F(PlayOnlineHostile, TheHostLostAndRegainedReloadsTheRunningGame) {
    JoinAndStart();
    const uint32_t pawn = Match().GetCtrl()._board.GetChessDataOnBoard(4, 2)->_id;
    host.Send(HostReplies::SvMoveChess(pawn, 4, 3, 50000));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == 1; }));
    // Saved after the move, so the game the host sends back later has one move played and Player2
    // to move.
    const JsonNode running = Match().GetCtrl().Save();
    host.Drop();
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_DISCONNECTED"); }));
    // The same host object serves both connections and its counts run on, so the readiness
    // messages sent so far are noted here for comparison.
    const size_t readyBefore = host.Count(TCHMsgId::PLAYER_READY);
    ASSERT_TRUE(driver->Click("Canvas/PopupYesNo/Dialog/ContentPanel/YesBt")) << driver->GetLastError();
    clock.Advance(600);
    // The scene is loaded again and joins the room once more.
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CONNECT_ROOM) == 2; }));
    // Player2's turn began 4 s ago: 60 - 4 gives 56 on that panel, while Player1 keeps the 50 s
    // the host sent with the move.
    host.Send(HostReplies::LoadMatch(LoadNode(running), true, ThaiChessReady::None, clock.NowMs() - 4000));
    ASSERT_TRUE(StepUntil([&] { return Loaded() && Match().IsTurnStarted(); }));
    EXPECT_EQ(Scene()->GetMoveCount(), 1u);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player2), "56");
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "50");
    // Reconnecting: no readiness, no wait popup, no error.
    EXPECT_EQ(host.Count(TCHMsgId::PLAYER_READY), readyBefore);
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
    // The reconnect mark must be gone once the game is back, or a later load would still be taken
    // for a reconnection.
    EXPECT_FALSE(Manager()._joinRoomInfo._isReconnect);
}

TEST_F(PlayOnlineHostile, WaitingForAnAbsentOpponentHoldsThePlayersClockUntilTheHostRestartsTheTurn) {
    JoinAndStart();
    clock.Advance(4000);
    Step();
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "56");
    host.Send(HostReplies::Bare(TCHMsgId::SV_WAIT_LEAVE));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetPlayerWaitPopup() != nullptr; }));
    EXPECT_TRUE(PopupSays("SID_WAIT_PYER_RECON"));
    // The host does not charge this wait: the clock shows the turn's time.
    clock.Advance(10000);
    Step();
    // The 4 s used before the wait are given back and the 10 s of waiting are not counted, so the
    // panel returns from 56 to 1:00.
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "1:00");
    EXPECT_EQ(Scene()->GetTurnThinkTimeMs(), -1);
    // The cancel button is usable only after 30 s; then it gives up waiting.
    Button* cancel = Scene()->GetPlayerWaitPopup()->GetCancelBt();
    ASSERT_NE(cancel, nullptr);
    // 10 s of the wait have passed here; the next 20 s bring it to the 30 s at which the button
    // opens up.
    EXPECT_FALSE(cancel->IsInteractable());
    clock.Advance(20000);
    Step();
    EXPECT_TRUE(cancel->IsInteractable());
    // The opponent is back: the host restarts the turn.
    host.Send(HostReplies::Bare(TCHMsgId::SV_LEAVE_JOIN));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetPlayerWaitPopup() == nullptr; }));
    // The turn starts afresh at the present time, so 2 s later the panel shows 58. Had the first 4
    // s been kept, it would show 54.
    host.Send(HostReplies::Time(TCHMsgId::START_TURN, clock.NowMs()));
    ASSERT_TRUE(StepUntil([&] { return Match().IsTurnStarted(); }));
    clock.Advance(2000);
    Step();
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "58");
    // The button became usable but was not pressed, so the host must not have been asked to end
    // the game.
    EXPECT_EQ(host.Count(TCHMsgId::CL_NO_WAIT_LEAVE), 0u);
}

TEST_F(PlayOnlineHostile, GivingUpTheWaitAsksTheHostToEndTheGame) {
    JoinAndStart();
    host.Send(HostReplies::Bare(TCHMsgId::SV_WAIT_LEAVE));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetPlayerWaitPopup() != nullptr; }));
    // Brings the wait to the 30 s from which the cancel button can be used; the Step lets the
    // scene notice it before the click.
    clock.Advance(30000);
    Step();
    ASSERT_TRUE(driver->Click("Canvas/PopupWait/Dialog/ContentPanel/CancelBt")) << driver->GetLastError();
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CL_NO_WAIT_LEAVE) == 1; }));
    // The popup closes on the player's choice, without any reply from the host.
    EXPECT_EQ(Scene()->GetPlayerWaitPopup(), nullptr);
}

}  // namespace
