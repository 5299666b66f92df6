// The match flows against the real host in process with two players: counts,
// the advantaged draw, draw offers with their countdown and cooldown, the
// cancel, the rematch, the end and the report button.
#include <functional>
#include <string>

#include "FakeMasterLink.h"
#include "RealHostFixture.h"
#include "data/common/TCMMsgId.h"
#include "framework/lang/TeskText.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "rules/match/ChessMatchPolicy.h"
#include "ui/popup/TeskUuiPopup.h"

using namespace OnlineTest;

namespace {

// Yes and No belong to one shared popup, so a tap answers whatever question is open. The tests
// check the question's text with PopupSays before they tap.
constexpr const char* kYesBt = "Canvas/PopupYesNo/Dialog/ContentPanel/YesBt";
constexpr const char* kNoBt = "Canvas/PopupYesNo/Dialog/ContentPanel/NoBt";
constexpr const char* kOkBt = "Canvas/PopupOk/Dialog/ContentPanel/OkBt";
constexpr const char* kDrawBt = "Canvas/ProposeDlg/Dialog/ContentPanel/DrawBt";

// Alice plays through the scene's buttons and squares, while Bob is a bare link whose messages the
// test sends itself. A failed ASSERT inside a void helper leaves that helper but not the test that
// called it.
class PlayOnlineFlows : public PlayOnlineHost {
protected:
    bool WaitTurn(ThaiChessPlaySide side) {
        // Both conditions are needed: a started turn may still be the one that is ending, and the
        // side alone does not show that the host has started its turn.
        return StepUntil([&] { return Match().IsTurnStarted() && Match().GetTurnPlaySide() == side; });
    }
    // Bob moves his piece on (x, y) to (toX, toY); the host relays it.
    void BobMoves(int32_t x, int32_t y, int32_t toX, int32_t toY) {
        // The count covers the moves of both players. After one move by Alice it is 1, so the
        // scene must reach 2 and Bob must have got his second SV_MOVE_CHESS.
        const size_t before = Scene()->GetMoveCount();
        const ChessData* piece = Match().GetCtrl()._board.GetChessDataOnBoard(x, y);
        ASSERT_NE(piece, nullptr);
        _bob->Send(ClientMessages::Move(piece->_id, toX, toY, x, y));
        ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == before + 1; }));
        ASSERT_TRUE(BobGot(TCHMsgId::SV_MOVE_CHESS, static_cast<int>(before) + 1));
        _bob->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    }
    bool Tap(const char* path) {
        const bool tapped = driver->Click(path);
        // A failed click is recorded without stopping the test, and carries the driver's reason.
        if (!tapped) ADD_FAILURE() << driver->GetLastError();
        // One update lets the click take effect, so that a dialog it opens can be used by the next
        // tap.
        Step();
        return tapped;
    }
    // The draw button sits inside the proposal dialog, so the dialog is opened to read the button
    // and closed again. The test is left with the dialog shut, ready for OfferDraw.
    bool DrawButtonEnabled() {
        Tap("Canvas/ProposeBt");
        GameObject* draw = driver->Find(kDrawBt);
        // A missing object or Button component reads as disabled, so only a true result proves
        // that the button is there.
        const bool enabled =
            draw && draw->GetComponent<Button>() && draw->GetComponent<Button>()->IsInteractable();
        Tap("Canvas/ProposeDlg/Dialog/CloseBt");
        return enabled;
    }
    void OfferDraw() {
        Tap("Canvas/ProposeBt");
        Tap(kDrawBt);
    }
    static std::string DrawInTime(int64_t seconds) {
        // Built from the translated pattern, so the expected text follows the language in use
        // instead of being fixed here.
        return TeskText::Format(TeskLang::Translate("SID_DRAW_IN_TIME"), seconds);
    }
    // A missing popup gives a readable mismatch in the test output instead of a null access.
    static std::string Desc(TeskUuiPopup* popup) { return popup ? popup->GetParam()._desc : "<no popup>"; }
    bool Reported(const std::string& name) const { return !Reports(name).empty(); }
};

// ---- Counts and the advantaged draw ----

// White has a king and a rook, Black a bare king: no pawns, so White may
// start a board count, and Black, with its king alone, a piece count.
class PlayOnlineEndgame : public PlayOnlineFlows {
protected:
    // Set in the constructor because the position has to be in place before the test body calls
    // StartMatch.
    PlayOnlineEndgame() { _fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"; }
};

TEST_F(PlayOnlineEndgame, ABoardCountRequestedOnTheHostStartsForBoth) {
    StartMatch();
    ASSERT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player1);
    ASSERT_TRUE(driver->IsShown("Canvas/StartCountingBt"));
    // While a counting button is offered, the cancel button is hidden.
    EXPECT_FALSE(driver->IsShown("Canvas/CancelMatchBt"));
    Tap("Canvas/StartCountingBt");
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_START_COUNTING_QUES"); }));
    Tap(kYesBt);
    // Checked right after the tap's single update, before the test waits for the host's
    // SV_BOARD_COUNT.
    EXPECT_FALSE(driver->IsShown("Canvas/StartCountingBt"));
    ASSERT_TRUE(BobGot(TCHMsgId::SV_BOARD_COUNT));
    // Bob's message shows that the host accepted the count; Alice's own controller takes it over
    // separately and is waited for on its own.
    ASSERT_TRUE(StepUntil([&] { return Match().GetCtrl()._data.IsCounting(); }));
    const ChessGameData& data = Match().GetCtrl()._data;
    EXPECT_EQ(data._countingType, CountingType::Board);
    EXPECT_EQ(data._countingPlaySide, ThaiChessPlaySide::Player1);
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
    // The counted game goes on.
    AliceMoves("a1", "a2");
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
}

TEST_F(PlayOnlineEndgame, ThePieceCountOfTheBareKingLetsTheOtherSideDrawThroughTheHost) {
    StartMatch();
    // White is to move in this position, so Alice has to move before Bob gets the turn in which he
    // asks for his count.
    AliceMoves("a1", "a2");
    ASSERT_TRUE(WaitTurn(ThaiChessPlaySide::Player2));
    // Bob asks with the numbers his own controller computes.
    int32_t limit = 0;
    int32_t start = 0;
    // The call fills limit and start, which go unchanged into Bob's request below. They come from
    // the scene's controller, asked on behalf of Player2.
    ASSERT_EQ(Match().GetCtrl().CanStartDrawCount(ThaiChessPlaySide::Player2, limit, start),
              CountingType::Piece);
    _bob->Send(ClientMessages::Count(TCHMsgId::CL_PIECE_COUNT, limit, start));
    ASSERT_TRUE(BobGot(TCHMsgId::SV_PIECE_COUNT));
    ASSERT_TRUE(StepUntil([&] { return Match().GetCtrl()._data.IsCounting(); }));
    EXPECT_EQ(Match().GetCtrl()._data._countingType, CountingType::Piece);
    EXPECT_EQ(Match().GetCtrl()._data._countingPlaySide, ThaiChessPlaySide::Player2);
    // The king steps from e8 to d8, out of reach of the rook on a2, and hands the turn back to
    // Alice.
    BobMoves(4, 7, 3, 7);
    ASSERT_TRUE(WaitTurn(ThaiChessPlaySide::Player1));

    // Alice, counted against, may take the draw; the host ends the game.
    ASSERT_TRUE(driver->IsShown("Canvas/AdvPlayerDrawBt"));
    Tap("Canvas/AdvPlayerDrawBt");
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_ADV_PYER_DRAW_QUES"); }));
    Tap(kYesBt);
    ASSERT_TRUE(StepUntil([&] { return Match().IsOver(); }));
    EXPECT_EQ(Match().GetCtrl()._data._end, ThaiChessEnd::AdvPlayerDraw);
    // A draw has no winner, so the side is None even though Alice was the one who ended the game.
    EXPECT_EQ(Match().GetCtrl()._data._winPlaySide, ThaiChessPlaySide::None);
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Result/DrawTxt"));
    ASSERT_TRUE(BobGot(TCHMsgId::SV_END_GAME));
    EXPECT_FALSE(Reported("CL_ENDERROR"));
}

// ---- Draw offers ----

TEST_F(PlayOnlineFlows, AnAcceptedDrawOfferEndsInADrawFromTheHost) {
    StartMatch();
    OfferDraw();
    ASSERT_TRUE(BobGot(TCHMsgId::DRAW_REQ));
    ASSERT_NE(Scene()->GetDrawWaitPopup(), nullptr);
    // The answer travels as a single byte, hence the cast from the enum.
    _bob->Send(ClientMessages::Answer(TCHMsgId::DRAW_RESP, static_cast<uint8_t>(TeskSelect::Yes)));
    ASSERT_TRUE(StepUntil([&] { return Match().IsOver(); }));
    EXPECT_EQ(Match().GetCtrl()._data._end, ThaiChessEnd::DrawAgree);
    // The end of the game has to take the waiting popup with it, and an accepted offer must not
    // leave the text for a declined one.
    EXPECT_EQ(Scene()->GetDrawWaitPopup(), nullptr);
    EXPECT_FALSE(PopupSays("SID_PYER_DECLINE"));
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Result/DrawTxt"));
}

TEST_F(PlayOnlineFlows, AnOfferCountsDownAndTheDrawButtonWaitsForTheHostsNextAllowedTime) {
    StartMatch();
    // The exact sums below hold because stepping leaves the shared clock alone; time passes when
    // the test advances it.
    const int64_t offeredAt = clock.NowMs();
    ASSERT_TRUE(DrawButtonEnabled());
    OfferDraw();
    // The allowed time becomes positive once the host's answer to the offer has arrived, so the
    // end of the countdown can be read after this wait.
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetDrawReqAllowTimeMs() > 0; }));
    EXPECT_EQ(Scene()->GetDrawWaitEndTimeMs(), offeredAt + ChessMatchPolicy::DRAW_OFFER_MS);
    EXPECT_EQ(Scene()->GetDrawReqAllowTimeMs(), offeredAt + ChessMatchPolicy::DRAW_OFFER_COOLDOWN_MS);
    // The popup's text is written during an update, so one is run before reading it.
    Step();
    EXPECT_EQ(Desc(Scene()->GetDrawWaitPopup()), DrawInTime(15));
    EXPECT_TRUE(driver->IsTextShown(DrawInTime(15)));

    // Every update counts down from the host's expiry.
    clock.Advance(1000);
    // 14000 ms of the 15000 are left, which shows as 14.
    Step();
    EXPECT_EQ(Desc(Scene()->GetDrawWaitPopup()), DrawInTime(14));
    // 13999 ms have now passed and 1001 are left. Whole seconds are shown, rounded down, so this
    // is the last stretch that still reads 1.
    clock.Advance(12999);
    Step();
    EXPECT_EQ(Desc(Scene()->GetDrawWaitPopup()), DrawInTime(1));
    // Below one second: 0, and the countdown stops; the popup stays.
    clock.Advance(2);
    // 999 ms are left, which rounds down to 0.
    Step();
    EXPECT_EQ(Desc(Scene()->GetDrawWaitPopup()), DrawInTime(0));
    // -1 stands for no running countdown, so later updates leave the text at 0.
    EXPECT_EQ(Scene()->GetDrawWaitEndTimeMs(), -1);
    ASSERT_NE(Scene()->GetDrawWaitPopup(), nullptr);
    // The host closes the unanswered offer.
    Advance(1000);
    // The advances add up to 1000 + 12999 + 2 + 1000 = 15001 ms, just past the expiry of the
    // offer.
    ASSERT_TRUE(BobGot(TCHMsgId::DRAW_CANCEL));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetDrawWaitPopup() == nullptr; }));

    // The draw button stays off until the host's next allowed time has passed.
    Advance(offeredAt + ChessMatchPolicy::DRAW_OFFER_COOLDOWN_MS - clock.NowMs());
    // The clock now stands exactly on the allowed time, and that moment still counts as too early.
    // One millisecond later the button works, so the comparison is strict.
    EXPECT_FALSE(DrawButtonEnabled());
    Advance(1);
    EXPECT_TRUE(DrawButtonEnabled());
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
}

TEST_F(PlayOnlineFlows, AnIncomingOfferCountsDownToZeroAndWaitsForAnAnswer) {
    StartMatch();
    _bob->Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetDrawRespPopup() != nullptr; }));
    EXPECT_EQ(Desc(Scene()->GetDrawRespPopup()), DrawInTime(15));
    EXPECT_TRUE(PopupSays("SID_REQ_DRAW"));
    // 9500 ms are left, shown as 9. The next advance leaves 500, shown as 0.
    clock.Advance(5500);
    Step();
    EXPECT_EQ(Desc(Scene()->GetDrawRespPopup()), DrawInTime(9));
    clock.Advance(9000);
    Step();
    EXPECT_EQ(Desc(Scene()->GetDrawRespPopup()), DrawInTime(0));
    // 14900 ms have passed, so the offer has 100 ms to live and the decline below still reaches an
    // open offer.
    clock.Advance(400);
    Step();
    EXPECT_EQ(Desc(Scene()->GetDrawRespPopup()), DrawInTime(0));
    // Answered before the host closed it: Bob hears the decline.
    Tap(kNoBt);
    EXPECT_EQ(Scene()->GetDrawRespPopup(), nullptr);
    const auto answer = _bob->WaitFor(TCHMsgId::DRAW_RESP);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value, static_cast<uint8_t>(TeskSelect::No));
    // A declined offer leaves the game running.
    EXPECT_FALSE(Match().IsOver());
}

TEST_F(PlayOnlineFlows, AnOfferWithdrawnByTheOpponentClosesThePopup) {
    StartMatch();
    _bob->Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetDrawRespPopup() != nullptr; }));
    _bob->Send(ClientMessages::Bare(TCHMsgId::DRAW_CANCEL));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetDrawRespPopup() == nullptr; }));
    // Offers made and offers received share this one countdown, so a withdrawn offer has to reset
    // it as well.
    EXPECT_EQ(Scene()->GetDrawWaitEndTimeMs(), -1);
}

// The host refuses a second offer inside the cooldown (the request crossed
// the button's state); the waiting popup must not stay to withdraw an offer
// that does not exist.
TEST_F(PlayOnlineFlows, AnErrorAnswerToADrawOfferClosesTheWaitingPopup) {
    StartMatch();
    OfferDraw();
    ASSERT_TRUE(BobGot(TCHMsgId::DRAW_REQ));
    // The decline leaves the cooldown running, which is what makes the host refuse the second
    // offer.
    _bob->Send(ClientMessages::Answer(TCHMsgId::DRAW_RESP, static_cast<uint8_t>(TeskSelect::No)));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_PYER_DECLINE"); }));
    Tap(kOkBt);

    // Called directly because the draw button is off during the cooldown.
    Scene()->SendDrawReq();
    // The popup opens on sending, before the host has answered, so a refusal has to close it
    // again.
    ASSERT_NE(Scene()->GetDrawWaitPopup(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_FAIL"); }));
    EXPECT_EQ(Scene()->GetDrawWaitPopup(), nullptr);
    ASSERT_NE(Scene()->GetPopup(), nullptr);
    EXPECT_EQ(Scene()->GetPopup()->GetParam()._desc, TeskLang::Translate(TeskSid::Error));
    // Still the first offer: the refused one was not passed on to Bob.
    EXPECT_EQ(_bob->Count(TCHMsgId::DRAW_REQ), 1);
    EXPECT_FALSE(Match().IsOver());
}

// ---- Cancelling the match ----

class PlayOnlineCancel : public PlayOnlineFlows, public ::testing::WithParamInterface<int> {};

TEST_P(PlayOnlineCancel, AMatchIsCancelledBeforeTheSecondMove) {
    StartMatch();
    // The parameter is the number of moves played. With 0 Alice cancels in her own first turn,
    // with 1 after her move, when the turn is Bob's.
    if (GetParam() == 1) AliceMoves("e3", "e4");
    // Either side's turn will do here, so WaitTurn is not used.
    ASSERT_TRUE(StepUntil([&] { return Match().IsTurnStarted(); }));
    ASSERT_TRUE(driver->IsShown("Canvas/CancelMatchBt"));
    Tap("Canvas/CancelMatchBt");
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_CANCEL_MATCH_QUES"); }));
    Tap(kYesBt);
    ASSERT_TRUE(BobGot(TCHMsgId::MATCH_CANCEL));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_MATCH_CANCELED"); }));
    EXPECT_TRUE(Scene()->IsQuitting());
    EXPECT_TRUE(Manager()._isSkipAdOnce);
    // Read before the tap, because the scene is loaded in a later update and is recognised by the
    // count going up.
    const int loadsBefore = sceneLoads;
    Tap(kOkBt);
    EXPECT_TRUE(StepUntil([&] { return sceneLoads > loadsBefore; }));
}

// 0 and 1 are the move counts that still allow a cancel; the next test covers 2.
INSTANTIATE_TEST_SUITE_P(MovesPlayed, PlayOnlineCancel, ::testing::Values(0, 1));

TEST_F(PlayOnlineFlows, CancellingIsRefusedAfterTheSecondMove) {
    StartMatch();
    AliceMoves("e3", "e4");
    ASSERT_TRUE(WaitTurn(ThaiChessPlaySide::Player2));
    // The pawn goes from d6 to d5 as the second move of the game, which closes the time for
    // cancelling.
    BobMoves(3, 5, 3, 4);
    ASSERT_TRUE(WaitTurn(ThaiChessPlaySide::Player1));
    EXPECT_FALSE(driver->IsShown("Canvas/CancelMatchBt"));
    // Even pressed anyway, nothing is asked and nothing sent.
    Scene()->OnCancelMatch();
    Step();
    EXPECT_FALSE(PopupSays("SID_CANCEL_MATCH_QUES"));
    // A cancel that still reaches the host is refused with its reason.
    Manager().SendHostData(ClientMessages::Bare(TCHMsgId::MATCH_CANCEL));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_FAIL"); }));
    ASSERT_NE(Scene()->GetPopup(), nullptr);
    // The refusal names its own reason here, unlike the general error shown for a refused draw
    // offer.
    EXPECT_EQ(Scene()->GetPopup()->GetParam()._desc, TeskLang::Translate(TeskSid::MatchStarted));
    // Bob hears nothing of the refused cancel, and Alice stays in the match.
    EXPECT_EQ(_bob->Count(TCHMsgId::MATCH_CANCEL), 0);
    EXPECT_FALSE(Scene()->IsQuitting());
}

// ---- The end, the rematch and the report ----

// Alice mates at once with the rook on the back rank.
class PlayOnlineMate : public PlayOnlineFlows {
protected:
    // The white king on g6 guards g7 and h7, so the rook on a8 leaves the king on h8 without a
    // square.
    PlayOnlineMate() { _fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1"; }
};

TEST_F(PlayOnlineMate, AnEndThatAgreesWithTheLocalCheckmateSendsNoEndError) {
    StartMatch();
    AliceMoves("a1", "a8");
    // The client finds this mate itself and the host reports it too, yet it must be recorded once.
    ASSERT_TRUE(StepUntil([&] { return Match().IsOver() && Scene()->GetRecordedEndCount() == 1; }));

    EXPECT_EQ(Match().GetCtrl()._data._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(Match().GetCtrl()._data._winPlaySide, ThaiChessPlaySide::Player1);
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Result/WinTxt"));
    ASSERT_TRUE(BobGot(TCHMsgId::SV_END_GAME));
    // Bob's SYNC_TIME answer comes after everything Alice's client sent
    // before it reached the host.
    _bob->Barrier();
    // StepUntil cannot wait for something that should not happen, so a fixed number of updates
    // gives a late report time to appear.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_FALSE(Reported("CL_ENDERROR"));
    EXPECT_FALSE(Reported("END_DISAGREEMENT"));
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
}

TEST_F(PlayOnlineFlows, ARematchAskedByTheOpponentStartsWithTheSidesSwapped) {
    StartMatch();
    AliceConcedes();
    // The host has ended the game for both before Bob asks, so his request does not arrive during
    // play.
    ASSERT_TRUE(BobGot(TCHMsgId::SV_END_GAME));
    _bob->Send(ClientMessages::Bare(TCHMsgId::REMATCH_REQ));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_REMATCH_DESC"); }));
    // Taken before the answer, since BothStartTheRematch needs the old count to recognise the
    // reload.
    const int loadsBefore = sceneLoads;
    Tap(kYesBt);
    BothStartTheRematch(loadsBefore);
    // Alice was Player1 and is now Player2. Player1 still opens, so the first turn is Bob's.
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player1);
    // Bob, now Player1, opens the new game.
    BobMoves(4, 2, 4, 3);
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
}

TEST_F(PlayOnlineFlows, ADeclinedRematchSaysSoAndLeavesTheEndShown) {
    StartMatch();
    AliceConcedes();
    Tap("Canvas/EndGame/BtPanel/RematchBt");
    // The button goes away with the first tap, so the same request cannot be sent twice from the
    // panel.
    EXPECT_FALSE(driver->IsShown("Canvas/EndGame/BtPanel/RematchBt"));
    ASSERT_TRUE(BobGot(TCHMsgId::REMATCH_REQ));
    EXPECT_TRUE(PopupSays("SID_WAITING"));
    _bob->Send(ClientMessages::Answer(TCHMsgId::REMATCH_RESP, static_cast<uint8_t>(TeskSelect::No)));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_PYER_DECLINE"); }));
    // The answer replaces the waiting popup instead of leaving it behind the new one.
    EXPECT_FALSE(PopupSays("SID_WAITING"));
    EXPECT_TRUE(Match().IsOver());
    // The sides are swapped by a rematch that starts, so a declined one leaves Alice as Player1.
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player1);
}

TEST_F(PlayOnlineFlows, ARematchWithdrawnByTheOpponentClosesTheQuestionAndALateAnswerShowsAnError) {
    StartMatch();
    AliceConcedes();
    ASSERT_TRUE(BobGot(TCHMsgId::SV_END_GAME));
    _bob->Send(ClientMessages::Bare(TCHMsgId::REMATCH_REQ));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_REMATCH_DESC"); }));
    _bob->Send(ClientMessages::Bare(TCHMsgId::REMATCH_CANCEL));
    // Waiting for the question to close makes sure that the withdrawal has been handled before the
    // late answer is sent.
    ASSERT_TRUE(StepUntil([&] { return !PopupSays("SID_REMATCH_DESC"); }));
    // An answer that crossed the withdrawal: the host refuses it.
    Manager().SendHostData(
        ClientMessages::Answer(TCHMsgId::REMATCH_RESP, static_cast<uint8_t>(TeskSelect::Yes)));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_FAIL"); }));
    ASSERT_NE(Scene()->GetPopup(), nullptr);
    EXPECT_EQ(Scene()->GetPopup()->GetParam()._desc, TeskLang::Translate("SID_ERROR"));
    // A Yes would normally start the rematch, so this shows that the withdrawn request was really
    // gone on the host.
    EXPECT_EQ(_bob->Count(TCHMsgId::SV_REMATCH), 0);
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player1);
}

TEST_F(PlayOnlineFlows, TheEndPanelsReportButtonSendsAReportWithTheGameToTheMaster) {
    StartMatch();
    FakeMasterLink master;
    // The port has to be set before MasterConnect, so that the connection goes to the fake master.
    Manager()._mserverPort = master.Port();
    Manager().MasterConnect();
    ASSERT_TRUE(StepUntil([&] { return master.HasClient(); }));
    // One move is played so that the reported game has something in it besides its end.
    AliceMoves("e3", "e4");
    AliceConcedes();
    ASSERT_TRUE(driver->IsShown("Canvas/EndGame/BtPanel/ReportBt"));
    EXPECT_FALSE(driver->IsShown("Canvas/ReportUI/Dialog"));
    Tap("Canvas/EndGame/BtPanel/ReportBt");
    EXPECT_TRUE(driver->IsShown("Canvas/ReportUI/Dialog"));
    // Opening the dialog hides the button that opened it.
    EXPECT_FALSE(driver->IsShown("Canvas/EndGame/BtPanel/ReportBt"));
    // An empty text sends nothing and leaves the dialog open.
    Tap("Canvas/ReportUI/Dialog/ContentPanel/SendBt");
    EXPECT_TRUE(driver->IsShown("Canvas/ReportUI/Dialog"));
    Tap("Canvas/ReportUI/Dialog/ContentPanel/TypeRow/ProblemBt");
    ASSERT_TRUE(driver->Type("Canvas/ReportUI/Dialog/ContentPanel/DetailInput", "The clock froze"));
    Tap("Canvas/ReportUI/Dialog/ContentPanel/SendBt");
    EXPECT_FALSE(driver->IsShown("Canvas/ReportUI/Dialog"));

    const uint8_t reportId = static_cast<uint8_t>(TCMMsgId::REPORT);
    // Exactly one report: the earlier tap with an empty text must not have added another.
    ASSERT_TRUE(StepUntil([&] { return master.ReceivedWithId(reportId).size() == 1; }));
    TeskByte reader(master.ReceivedWithId(reportId)[0]);
    // The fields are read in the order they were written: the message id, the report type, the
    // player's text, then the JSON detail.
    reader.ReadByte();
    EXPECT_EQ(reader.ReadByte(), static_cast<uint8_t>(ReportType::Problem));
    EXPECT_EQ(reader.ReadUTF8String(), "The clock froze");
    const auto detail = TeskJson::TryParse(reader.ReadUTF8String());
    ASSERT_TRUE(detail && detail->is_object());
    // The type and the text are sent twice, as plain fields and again inside the JSON, and both
    // copies must agree.
    EXPECT_EQ((*detail)["reportType"], static_cast<int32_t>(ReportType::Problem));
    EXPECT_EQ((*detail)["detail"], "The clock froze");
    // The game just played, with its move and its end.
    const JsonNode& game = (*detail)["lastGame"]["game"];
    // The finished match is still loaded, so its saved form can be compared as text with the game
    // in the report.
    EXPECT_EQ(TeskJson::ToText(game), TeskJson::ToText(Match().GetCtrl().Save()));
}

}  // namespace
