// The host's end against the one the client found itself, on a scripted
// host: CL_ENDERROR goes out only when the two really differ, and the shown
// end is always the host's.
#include "OnlineFixture.h"
#include "rules/ThaiChessFen.h"

using namespace OnlineTest;

namespace {

// Alice (Player1) mates at once with the rook on the back rank.
JsonNode MateInOne() {
    // The rook on a1 mates on a8: it covers the back rank, while the white king on g6 takes g7 and
    // h7 from the king on h8.
    ThaiChessCtrl ctrl;
    ctrl.Init();
    std::string error;
    // A fatal ASSERT needs a function that returns void, so a position that fails to load is
    // recorded here and the node is still returned.
    EXPECT_TRUE(ThaiChessFen::Load(ctrl, "7k/8/6K1/8/8/8/8/R7 w - - 0 1", error)) << error;
    ctrl.SetThinkTimeMs(60000);
    return ctrl.Save();
}

struct EndCase {
    const char* name;
    // Alice plays the mate before the host's end arrives.
    bool isMatePlayed;
    EndGameData hostEnd;
    // Also false when the client has found no end of its own, since then nothing disagrees with
    // the host.
    bool isEndErrorSent;
    const char* shownResult;
};

class PlayOnlineEndAgreement : public OnlineFixture, public ::testing::WithParamInterface<EndCase> {
protected:
    FakeHost host;
};

TEST_P(PlayOnlineEndAgreement, TheHostsEndIsShownAndADifferentLocalEndIsReported) {
    const EndCase& c = GetParam();
    Open(Entry(host.Port(), 7, 11, "Alice"));
    // The scripted host must not run ahead, so its replies wait for the client's message before
    // them: CONNECT_ROOM, then MSG_RES, then PLAYER_READY.
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
    host.Send(HostReplies::LoadMatch(LoadNode(MateInOne()), false, ThaiChessReady::Join, 0));
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::MSG_RES) == 1; }));
    host.Send(HostReplies::Bare(TCHMsgId::START_PLAY));
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::PLAYER_READY) == 1; }));
    host.Send(HostReplies::Time(TCHMsgId::START_TURN, clock.NowMs()));
    ASSERT_TRUE(StepUntil([&] { return Match().IsTurnStarted(); }));

    if (c.isMatePlayed) {
        // The id is taken while the rook still stands on a1, square (0, 0), because the relayed
        // move below names the piece by its id.
        const ChessData* rook = Match().GetCtrl()._board.GetChessDataOnBoard(0, 0);
        ASSERT_NE(rook, nullptr);
        ASSERT_TRUE(Scene()->TapSquare("a1"));
        Step();
        ASSERT_TRUE(Scene()->TapSquare("a8"));
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CL_MOVE_CHESS) == 1; }));
        // Square (0, 7) is a8, and 59000 leaves Alice one second less than the 60000 she began
        // with.
        host.Send(HostReplies::SvMoveChess(rook->_id, 0, 7, 59000));
        // Counts run over the whole match: the first PLAYER_READY came before the opening turn, so
        // the one for this move is the second.
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::PLAYER_READY) == 2; }));
        host.Send(HostReplies::Time(TCHMsgId::START_TURN, clock.NowMs()));
        // The client found the mate at the turn start and says so.
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CL_END_GAME) == 1; }));
        EXPECT_EQ(Match().GetCtrl()._data._end, ThaiChessEnd::Checkmate);
    }
    host.Send(HostReplies::SvEndGame(c.hostEnd, 10.0, 5));
    ASSERT_TRUE(StepUntil([&] { return driver->IsShown("Canvas/EndGame/EndGamePanel"); }));
    EXPECT_TRUE(Match().IsOver());
    EXPECT_EQ(Match().GetCtrl()._data._end, c.hostEnd._end);
    EXPECT_EQ(Match().GetCtrl()._data._winPlaySide, c.hostEnd._winPlaySide);
    EXPECT_TRUE(driver->IsShown(std::string("Canvas/EndGame/EndGamePanel/Result/") + c.shownResult));
    // One end is recorded even where the client's own mate came before the host's end.
    EXPECT_EQ(Scene()->GetRecordedEndCount(), 1);

    // A message sent after the end comes after any CL_ENDERROR.
    ASSERT_TRUE(driver->Click("Canvas/EndGame/BtPanel/RematchBt")) << driver->GetLastError();
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::REMATCH_REQ) == 1; }));
    const auto errors = host.SentOf(TCHMsgId::CL_ENDERROR);
    // Fatal, because errors[0] is read below.
    ASSERT_EQ(errors.size(), c.isEndErrorSent ? 1u : 0u);
    if (c.isEndErrorSent) {
        TeskByte reader(errors[0].bytes);
        // One byte stands before the JSON text and has to be read off first.
        reader.ReadByte();
        const auto detail = TeskJson::TryParse(reader.ReadUTF8String());
        ASSERT_TRUE(detail && detail->is_object());
        const JsonNode* save = TeskJson::Find(*detail, "save");
        ASSERT_NE(save, nullptr);
        EXPECT_NE(TeskJson::Find(*save, "game"), nullptr);
    }
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
}

// AnotherWinner keeps Checkmate and changes the winning side, so comparing the kind of end alone
// would miss it. The shown result is Alice's view: a win for Player2 gives LoseTxt.
INSTANTIATE_TEST_SUITE_P(
    Ends, PlayOnlineEndAgreement,
    ::testing::Values(
        EndCase{"TheSameCheckmate",
                true,
                {ThaiChessEnd::Checkmate, ThaiChessPlaySide::Player1, 11},
                false,
                "WinTxt"},
        EndCase{"AnotherEnd", true, {ThaiChessEnd::Concede, ThaiChessPlaySide::Player2, 12}, true, "LoseTxt"},
        EndCase{"AnotherWinner",
                true,
                {ThaiChessEnd::Checkmate, ThaiChessPlaySide::Player2, 12},
                true,
                "LoseTxt"},
        EndCase{"ATimeUpWithoutALocalEnd",
                false,
                {ThaiChessEnd::Timeup, ThaiChessPlaySide::Player2, 12},
                false,
                "LoseTxt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
