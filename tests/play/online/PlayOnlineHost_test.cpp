// The play scene against the real host in process, with a second player
// on the transport and one clock shared by the host and the scene.
#include "RealHostFixture.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "play/board/ChessBody.h"

using namespace OnlineTest;

namespace {

TEST_F(PlayOnlineHost, AWholeMatchRunsOnTheHostsClock) {
    StartMatch();
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player1);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player1);
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "1:00");

    // Alice thinks 5 s; the host charges them.
    Advance(5000);
    Step();
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "55");
    AliceMoves("e3", "e4");
    EXPECT_EQ(Match().GetRemainingMs(ThaiChessPlaySide::Player1), 55000);
    ASSERT_TRUE(StepUntil(
        [&] { return Match().IsTurnStarted() && Match().GetTurnPlaySide() == ThaiChessPlaySide::Player2; }));

    // Bob thinks 7 s and answers; his piece is animated to its square and his
    // clock shows what the host relayed.
    Advance(7000);
    Step();
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player2), "53");
    const ChessData* pawn = Match().GetCtrl()._board.GetChessDataOnBoard(3, 5);
    ASSERT_NE(pawn, nullptr);
    const uint32_t pawnId = pawn->_id;
    _bob->Send(ClientMessages::Move(pawnId, 3, 4));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == 2; }));
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player2), "53");
    ChessBody* body = Scene()->GetBoard()->GetChessBody(pawnId);
    ASSERT_NE(body, nullptr);
    const Vector3 target = BoardBodyCtrl::SquarePosition(3, 4);
    EXPECT_GT(Vector3::Distance(body->GetTransform().GetPosition(), target), 0.1f) << "not animated";
    for (int i = 0; i < 60; ++i) Step();
    const Vector3 landed = body->GetTransform().GetPosition();
    EXPECT_NEAR(landed.x, target.x, 0.01f);
    EXPECT_NEAR(landed.z, target.z, 0.01f);
    ASSERT_TRUE(BobGot(TCHMsgId::SV_MOVE_CHESS, 2));
    _bob->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    ASSERT_TRUE(StepUntil(
        [&] { return Match().IsTurnStarted() && Match().GetTurnPlaySide() == ThaiChessPlaySide::Player1; }));

    // Alice's clock follows the host until it runs out; the host ends the game.
    Advance(3000);
    Step();
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "52");
    Advance(52000);
    Step();
    Advance(400);
    ASSERT_TRUE(StepUntil([&] { return Match().IsOver(); }));
    EXPECT_EQ(Match().GetCtrl()._data._end, ThaiChessEnd::Timeup);
    EXPECT_EQ(Match().GetCtrl()._data._winPlaySide, ThaiChessPlaySide::Player2);
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "0");
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Result/LoseTxt"));
    // Both rated at 1000 with few games: a loss costs 20 points; two plies
    // earn no coins.
    EXPECT_EQ(driver->GetText("Canvas/EndGame/EndGamePanel/Reward/PointTxt").value_or(""),
              TeskLang::Translate("SID_POINT") + " -20");
    EXPECT_FALSE(driver->IsShown("Canvas/EndGame/EndGamePanel/Reward/CoinTxt"));
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/BtPanel/RematchBt"));
    EXPECT_EQ(Scene()->GetRecordedEndCount(), 1);
    ASSERT_EQ(Reports("HOST_HS_ROOM_END").size(), 1u);
    // The client's own time-up claim agreed with the host: nothing stored
    // as a disagreement.
    for (const JsonNode& line : _reports.Lines()) EXPECT_NE(line["report"], "END_DISAGREEMENT") << line;
}

TEST_F(PlayOnlineHost, TheReconnectButtonReloadsTheRunningGameFromTheHost) {
    StartMatch();
    Advance(2000);
    AliceMoves("e3", "e4");
    ASSERT_TRUE(StepUntil(
        [&] { return Match().IsTurnStarted() && Match().GetTurnPlaySide() == ThaiChessPlaySide::Player2; }));
    Advance(4000);

    const int loadsBefore = sceneLoads;
    ASSERT_TRUE(driver->Click("Canvas/ReconnectBt")) << driver->GetLastError();
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_RECONNECT"); }));
    ASSERT_TRUE(driver->Click("Canvas/PopupYesNo/Dialog/ContentPanel/YesBt")) << driver->GetLastError();
    // The opponent is told to wait.
    ASSERT_TRUE(BobGot(TCHMsgId::SV_WAIT_LEAVE));
    clock.Advance(600);
    ASSERT_TRUE(
        StepUntil([&] { return sceneLoads > loadsBefore && Loaded() && Scene()->GetMoveCount() == 1; }));
    EXPECT_TRUE(BobGot(TCHMsgId::SV_LEAVE_JOIN));
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player1);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(PanelTime(ThaiChessPlaySide::Player1), "58");
    EXPECT_FALSE(Manager()._joinRoomInfo._isReconnect);

    // Play goes on: Bob's move arrives in the reloaded scene.
    ASSERT_TRUE(StepUntil([&] { return Match().IsTurnStarted(); }));
    const ChessData* pawn = Match().GetCtrl()._board.GetChessDataOnBoard(3, 5);
    ASSERT_NE(pawn, nullptr);
    _bob->Send(ClientMessages::Move(pawn->_id, 3, 4));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == 2; }));
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
}

TEST_F(PlayOnlineHost, DeveloperKeysThatChangeTheGameDoNothingOnline) {
    StartMatch();
    Manager()._isTestMode = true;
    Manager()._isTestActive = true;
    AliceMoves("e3", "e4");
    ASSERT_TRUE(StepUntil([&] { return Match().IsTurnStarted(); }));
    // A save file of a fresh game, which key 2 would load offline.
    JsonNode save = JsonNode::object();
    save["game"] = FreshGame();
    std::filesystem::create_directories(Scene()->GetSaveDir());
    TeskJson::SaveToFile(Scene()->GetSaveDir() + PlayScene::kSaveFileName, TeskJson::ToText(save));
    const std::string before = TeskJson::ToText(Match().GetCtrl().Save());
    for (KeyCode key : {KeyCode::Alpha0, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha9}) {
        driver->PressKey(key);
        Step();
        Step();
    }
    EXPECT_EQ(TeskJson::ToText(Match().GetCtrl().Save()), before);
    EXPECT_EQ(Scene()->GetMoveCount(), 1u);
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
    EXPECT_FALSE(Match().IsOver());
}

TEST_F(PlayOnlineHost, ADeclinedDrawOfferThenAConcessionEndTheMatchThroughTheHost) {
    StartMatch();
    ASSERT_TRUE(driver->Click("Canvas/ProposeBt")) << driver->GetLastError();
    Step();
    ASSERT_TRUE(driver->Click("Canvas/ProposeDlg/Dialog/ContentPanel/DrawBt")) << driver->GetLastError();
    ASSERT_TRUE(BobGot(TCHMsgId::DRAW_REQ));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_WAITING"); }));
    _bob->Send(ClientMessages::Answer(TCHMsgId::DRAW_RESP, static_cast<uint8_t>(TeskSelect::No)));
    ASSERT_TRUE(StepUntil([&] { return PopupSays("SID_PYER_DECLINE"); }));
    ASSERT_TRUE(driver->Click("Canvas/PopupOk/Dialog/ContentPanel/OkBt")) << driver->GetLastError();
    // The host's next allowed time keeps the draw button off.
    ASSERT_TRUE(driver->Click("Canvas/ProposeBt")) << driver->GetLastError();
    Step();
    GameObject* drawBt = driver->Find("Canvas/ProposeDlg/Dialog/ContentPanel/DrawBt");
    ASSERT_NE(drawBt, nullptr);
    ASSERT_NE(drawBt->GetComponent<Button>(), nullptr);
    EXPECT_FALSE(drawBt->GetComponent<Button>()->IsInteractable());
    ASSERT_TRUE(driver->Click("Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt")) << driver->GetLastError();
    ASSERT_TRUE(StepUntil([&] { return Match().IsOver(); }));
    EXPECT_EQ(Match().GetCtrl()._data._end, ThaiChessEnd::Concede);
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/EndGamePanel/Result/LoseTxt"));
    // The end is the host's: only its SV_END_GAME carries the point change.
    EXPECT_EQ(driver->GetText("Canvas/EndGame/EndGamePanel/Reward/PointTxt").value_or(""),
              TeskLang::Translate("SID_POINT") + " -20");
    EXPECT_TRUE(BobGot(TCHMsgId::SV_END_GAME));
}

TEST_F(PlayOnlineHost, ARematchReloadsTheRoomWithTheSidesSwapped) {
    StartMatch();
    AliceConcedes();
    // A player online may report the game just played.
    EXPECT_TRUE(driver->IsShown("Canvas/EndGame/BtPanel/ReportBt"));
    const int loadsBefore = sceneLoads;
    ASSERT_TRUE(driver->Click("Canvas/EndGame/BtPanel/RematchBt")) << driver->GetLastError();
    ASSERT_TRUE(BobGot(TCHMsgId::REMATCH_REQ));
    _bob->Send(ClientMessages::Bare(TCHMsgId::REMATCH_REQ));
    BothStartTheRematch(loadsBefore);
    EXPECT_EQ(Scene()->GetPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(Scene()->GetViewPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(Scene()->GetMoveCount(), 0u);
    EXPECT_FALSE(Match().IsOver());
    EXPECT_FALSE(Manager()._joinRoomInfo._isReloadRoom);
}

}  // namespace
