// The offline play scene driven as a player drives it: squares tapped where
// they are drawn, controls pressed by path, the match on a manual clock.
#include <gtest/gtest.h>

#include "PlaySceneFixture.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/render/ModelRenderer.h"
#include "platform/ui/control/Toggle.h"
#include "play/panels/PlayPlayerPanel.h"
#include "play/scene/ChessAIBody.h"
#include "support/CaseNames.h"

#include <cmath>

using namespace platform;

namespace {

using Side = ThaiChessPlaySide;

// Gives the tests without parameters a suite name of their own. Open() has to come first in a
// test, because Scene(), Match() and Board() dereference pointers that exist once the scene has
// loaded.
class PlaySceneFlow : public PlaySceneFixture {};

TEST_F(PlaySceneFlow, AgainstTheComputerWithNoSideChosenGivesThePersonPlayer1AndTenMinutes) {
    // Open's defaults are side None and zero minutes, so the values checked below are the scene's
    // own choice: Player1, and 10 x 60000 = 600000 ms for each side.
    Open(ThaiChessPlayMode::AI);
    EXPECT_EQ(Scene().GetPlaySide(), Side::Player1);
    EXPECT_EQ(Match().GetRemainingMs(Side::Player1), 600000);
    EXPECT_EQ(Match().GetRemainingMs(Side::Player2), 600000);
    EXPECT_EQ(TeskJson::GetString(Scene().GetMatchConfig()["p2"], "name"),
              TeskLang::Translate("SID_COM_EASY"));
    EXPECT_EQ(driver->GetText("Canvas/PlayUI/P1Panel/Body/Notify/TimeTxt"), "10:00");
    EXPECT_EQ(Manager()._reqRoomInfo._findInfo._thinkTimeMinute, 10);
}

TEST_F(PlaySceneFlow, APlayedMoveIsChargedAtItsMomentAndTheComputerAnswers) {
    Open(ThaiChessPlayMode::AI, Side::Player1, 5);
    ASSERT_EQ(Match().GetTurnPlaySide(), Side::Player1);
    // The manual clock moves when the test advances it, so exactly these 1234 ms fall on Player1's
    // turn and 298766 ms of the 300000 remain.
    clock.Advance(1234);
    Tap("c3");
    ASSERT_NE(Scene().GetSelectedChess(), nullptr);
    // Board coordinates are zero-based, file then rank: c is 2 and rank 4 is 3, so (2, 3) is c4.
    EXPECT_TRUE(Board().GetMoveTarget(2, 3)->GetGameObject().IsActiveSelf());
    Tap("c4");
    // Checked after the one frame that Tap steps, before the jump has landed: the time is charged
    // when the move is made, not when the animation ends.
    EXPECT_EQ(Match().GetCtrl()._board.GetChessPlayerData(Side::Player1)->_thinkTime, 300000 - 1234);
    StepFor(0.4f);  // the jump lands; the computer selects its piece
    EXPECT_EQ(Match().GetTurnPlaySide(), Side::Player2);
    EXPECT_TRUE(Scene().GetAIBody()->IsMoving());
    StepFor(0.8f);  // its 0.3 s wait and its own jump
    EXPECT_EQ(Scene().GetMoveCount(), 2u);
    EXPECT_EQ(Match().GetTurnPlaySide(), Side::Player1);
    EXPECT_TRUE(BodyAt("c4") != nullptr);
    // The streamed message is evaluated when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(PlaySceneFlow, TheClockEndsTheGameOnTimeAtOnce) {
    Open(ThaiChessPlayMode::AI, Side::Player1, 1);
    // One minute is 60000 ms, so 1 ms is left: the panel already reads "0", as part seconds are
    // dropped, while the game is still running.
    clock.Advance(59999);
    Step();
    EXPECT_FALSE(Match().IsOver());
    EXPECT_EQ(driver->GetText("Canvas/PlayUI/P1Panel/Body/Notify/TimeTxt"), "0");
    // The last millisecond brings the remainder to exactly 0, and that alone ends the game; it
    // need not go below zero.
    clock.Advance(1);
    Step();
    ASSERT_TRUE(Match().IsOver());
    EXPECT_EQ(Data()._end, ThaiChessEnd::Timeup);
    EXPECT_EQ(Data()._winPlaySide, Side::Player2);
    EXPECT_TRUE(Shown("Canvas/EndGame/EndGamePanel/Result/LoseTxt"));
    EXPECT_EQ(driver->GetText("Canvas/EndGame/EndGamePanel/DescTxt"), TeskLang::Translate("SID_PYER_TIMEUP"));
    // The clock no longer runs and the pieces cannot be selected.
    clock.Advance(5000);
    StepFor(0.2f);
    // Frames stepped after the end must not record the result again, so both the scene's counter
    // and the stored match list stay at one.
    EXPECT_EQ(Scene().GetRecordedEndCount(), 1);
    EXPECT_EQ(Manager()._playerData._matchDatas.size(), 1u);
    Tap("c3");
    EXPECT_EQ(Scene().GetSelectedChess(), nullptr);
}

// One row of the concession table: how the game is opened, what is played first and who must win.
// The name becomes the test's label, so it has to be unique and made of letters, digits or
// underscores.
struct ConcedeCase {
    const char* name;
    ThaiChessPlayMode mode;
    Side humanSide;
    // Moves played before the concession (one device: alternating sides).
    int movesBefore;
    // The side opposite the one that concedes. On one device the side to move concedes; against
    // the computer it is the person's side.
    Side winner;
};

class PlaySceneConcede : public PlaySceneFixture, public ::testing::WithParamInterface<ConcedeCase> {};

TEST_P(PlaySceneConcede, TheRightSideWins) {
    const ConcedeCase& c = GetParam();
    Open(c.mode, c.humanSide);
    // Waiting for the computer's first move puts the person on turn, so the concession is made
    // with no computer move pending. The pending case has its own test further down.
    if (c.mode == ThaiChessPlayMode::AI && c.humanSide == Side::Player2) {
        StepFor(1.0f);  // the computer opens
        ASSERT_EQ(Match().GetTurnPlaySide(), Side::Player2);
    }
    // The steps add up: a row with 2 plays both moves and leaves Player1 to move again, a row with
    // 1 stops with Player2 to move, and a row with 0 plays neither.
    if (c.movesBefore >= 1) PlayMove("c3", "c4");
    if (c.movesBefore >= 2) PlayMove("c6", "c5");
    ASSERT_TRUE(Click("Canvas/ProposeBt"));
    ASSERT_TRUE(Click("Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt"));
    ASSERT_TRUE(Match().IsOver());
    EXPECT_EQ(Data()._end, ThaiChessEnd::Concede);
    EXPECT_EQ(Data()._winPlaySide, c.winner);
    EXPECT_TRUE(Shown("Canvas/EndGame/BtPanel/HomeBt"));
    EXPECT_EQ(driver->GetText("Canvas/EndGame/EndGamePanel/DescTxt"),
              TeskLang::Translate("SID_PYER_CONCEDE"));
}

// The one-device rows show the winner changing with the turn: Player2 after 0 moves, Player1 after
// 1, Player2 after 2. The computer rows vary the person's side instead, with no moves played by
// the test.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlaySceneConcede,
    ::testing::Values(
        ConcedeCase{"OneDevicePlayer1ToMove", ThaiChessPlayMode::Local, Side::Player1, 0, Side::Player2},
        ConcedeCase{"OneDevicePlayer2ToMove", ThaiChessPlayMode::Local, Side::Player1, 1, Side::Player1},
        ConcedeCase{"OneDeviceAfterTwoMoves", ThaiChessPlayMode::Local, Side::Player1, 2, Side::Player2},
        ConcedeCase{"ComputerAsPlayer2", ThaiChessPlayMode::AI, Side::Player1, 0, Side::Player2},
        ConcedeCase{"ComputerAsPlayer1", ThaiChessPlayMode::AI, Side::Player2, 0, Side::Player1}),
    LabelledBy([](const ConcedeCase& c) { return std::string(c.name); }));

TEST_F(PlaySceneFlow, ADrawOfferEndsTheGameAsADrawAtOnce) {
    Open(ThaiChessPlayMode::AI);
    ASSERT_TRUE(Click("Canvas/ProposeBt"));
    ASSERT_TRUE(Click("Canvas/ProposeDlg/Dialog/ContentPanel/DrawBt"));
    // The computer is not asked to accept: the match is over right after the click, without the
    // test stepping a frame.
    ASSERT_TRUE(Match().IsOver());
    EXPECT_EQ(Data()._end, ThaiChessEnd::DrawAgree);
    EXPECT_EQ(Data()._winPlaySide, Side::None);
    EXPECT_TRUE(Shown("Canvas/EndGame/EndGamePanel/Result/DrawTxt"));
    EXPECT_FALSE(Shown("Canvas/EndGame/EndGamePanel/Result/WinTxt"));
}

TEST_F(PlaySceneFlow, CountingStartsFromItsButtonAndTheOtherSideDeclaresTheDraw) {
    Open(ThaiChessPlayMode::Local);
    // Player2 is to move with a lone king on h8 against a king on d1 and a rook on a1, a position
    // in which the side to move is offered the counting button.
    LoadFen("7k/8/8/8/8/8/8/R2K4 b - - 0 1");
    ASSERT_EQ(Match().GetTurnPlaySide(), Side::Player2);
    ASSERT_TRUE(Shown("Canvas/StartCountingBt"));
    EXPECT_FALSE(Shown("Canvas/AdvPlayerDrawBt"));
    ASSERT_TRUE(Click("Canvas/StartCountingBt"));
    // The counting button asks for confirmation first, so the match data is checked after Yes has
    // been pressed.
    ASSERT_TRUE(Click("YesBt"));
    ASSERT_TRUE(Data().IsCounting());
    EXPECT_EQ(Data()._countingPlaySide, Side::Player2);
    EXPECT_TRUE(Shown("Canvas/PlayUI/P2Panel/Body/Notify/CountTxt"));
    // The expected text is built from the match data, so this checks that the panel agrees with
    // the rules without fixing the count or its limit here.
    EXPECT_EQ(driver->GetText("Canvas/PlayUI/P2Panel/Body/Notify/CountTxt"),
              std::to_string(Data()._countingNum) + "/" + std::to_string(Data()._countingCount));
    EXPECT_FALSE(Shown("Canvas/PlayUI/P1Panel/Body/Notify/CountTxt"));
    EXPECT_FALSE(Shown("Canvas/StartCountingBt"));

    // Player2 is the side counting. Its move hands the turn to Player1, the other side, which is
    // then offered the draw button.
    PlayMove("h8", "g8");
    ASSERT_EQ(Match().GetTurnPlaySide(), Side::Player1);
    ASSERT_TRUE(Shown("Canvas/AdvPlayerDrawBt"));
    ASSERT_TRUE(Click("Canvas/AdvPlayerDrawBt"));
    ASSERT_TRUE(Click("YesBt"));
    ASSERT_TRUE(Match().IsOver());
    EXPECT_EQ(Data()._end, ThaiChessEnd::AdvPlayerDraw);
    EXPECT_EQ(driver->GetText("Canvas/EndGame/EndGamePanel/DescTxt"),
              TeskLang::Translate("SID_DRAW_ADV_PYER"));
}

TEST_F(PlaySceneFlow, WithConfirmMoveATargetOnlyHighlightsUntilConfirmed) {
    Open(ThaiChessPlayMode::Local);
    // Set after the scene has opened, so the taps below work only if the setting is looked up when
    // a target is tapped, not copied at load.
    Manager()._settingsData._isConfirmMove = true;
    Tap("c3");
    Tap("c4");
    EXPECT_EQ(Scene().GetMoveCount(), 0u);
    ASSERT_TRUE(Shown("Canvas/ConfirmMoveBt"));
    ChessMoveTargetBody* c4 = Board().GetMoveTarget(2, 3);
    EXPECT_TRUE(c4->IsSelected());
    EXPECT_EQ(c4->GetShownColor(), BoardBodyCtrl::kSelectedTargetColor);

    // Closing the settings clears the selection, and with it the button.
    ASSERT_TRUE(Click("Canvas/SettingsBt"));
    ASSERT_TRUE(Click("Canvas/SettingsUI/Dialog/CloseBt"));
    EXPECT_EQ(Scene().GetSelectedChess(), nullptr);
    EXPECT_FALSE(Shown("Canvas/ConfirmMoveBt"));
    // This is the same marker object as before, so the highlight has to be cleared from it along
    // with the selection.
    EXPECT_FALSE(c4->IsSelected());

    // A new selection follows the cleared one. Confirming must play d3-d4, which shows that the
    // dropped c4 target does not linger.
    Tap("d3");
    Tap("d4");
    ASSERT_TRUE(Shown("Canvas/ConfirmMoveBt"));
    ASSERT_TRUE(Click("Canvas/ConfirmMoveBt"));
    StepFor(0.5f);
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    EXPECT_NE(BodyAt("d4"), nullptr);
    EXPECT_FALSE(Shown("Canvas/ConfirmMoveBt"));
    EXPECT_TRUE(engineErrors.empty());
}

TEST_F(PlaySceneFlow, TheSettingsToggleTurnsConfirmMoveOnAndOff) {
    Open(ThaiChessPlayMode::Local);
    ASSERT_TRUE(Click("Canvas/SettingsBt"));
    ASSERT_TRUE(Click("Canvas/SettingsUI/Dialog/ContentPanel/ConfirmMoveRow/Toggle"));
    EXPECT_TRUE(Manager()._settingsData._isConfirmMove);
    // Opened from the play scene, the settings dialog leaves out the language row and the logout
    // button.
    EXPECT_FALSE(Shown("Canvas/SettingsUI/Dialog/ContentPanel/LangRow"));
    EXPECT_FALSE(Shown("Canvas/SettingsUI/Dialog/ContentPanel/LogoutBt"));
    ASSERT_TRUE(Click("Canvas/SettingsUI/Dialog/ContentPanel/ConfirmMoveRow/Toggle"));
    ASSERT_TRUE(Click("Canvas/SettingsUI/Dialog/CloseBt"));
    EXPECT_FALSE(Manager()._settingsData._isConfirmMove);
    // PlayMove does not press the confirm button, so a count of 1 shows that the second tap played
    // the move directly.
    PlayMove("c3", "c4");
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
}

TEST_F(PlaySceneFlow, APawnReachingTheSixthRankIsPromotedAndTurnedOver) {
    Open(ThaiChessPlayMode::Local);
    // The white pawn on a5 is one step from the sixth rank, where Thai chess promotes pawns. The
    // kings stand far from it and do not affect the move.
    LoadFen("4k3/8/8/P7/8/8/8/4K3 w - - 0 1");
    PlayMove("a5", "a6");
    ChessBody* pawn = BodyAt("a6");
    ASSERT_NE(pawn, nullptr);
    EXPECT_TRUE(pawn->GetChessData()->_isPromote);
    // The promotion flag is already set when the piece lands, but turning the model over takes
    // more frames, hence this wait on top of PlayMove's 0.5 s.
    StepFor(0.6f);
    ASSERT_NE(pawn->GetModel(), nullptr);
    // A half turn can read as 180 or -180 degrees, so the absolute value is compared.
    EXPECT_NEAR(std::fabs(pawn->GetModel()->GetTransform().GetLocalEulerAngles().z), 180.0f, 0.5f);
}

TEST_F(PlaySceneFlow, CheckShowsOnThePanelAndAsANotice) {
    Open(ThaiChessPlayMode::Local);
    LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // The rook reaches the king's own rank with b8, c8 and d8 empty, so the king on e8 is in check
    // and Player2 is to move.
    PlayMove("a1", "a8");
    ASSERT_EQ(Match().GetTurnPlaySide(), Side::Player2);
    EXPECT_TRUE(Shown("Canvas/PlayUI/P2Panel/Body/CheckedTxt"));
    EXPECT_FALSE(Shown("Canvas/PlayUI/P1Panel/Body/CheckedTxt"));
    EXPECT_TRUE(Shown("Canvas/PlayUI/CheckTxt"));
    // Frames do not move the match clock, so the notice is still up after PlayMove's half second;
    // advancing 1001 ms takes it just past one second.
    clock.Advance(1001);
    Step();
    EXPECT_FALSE(Shown("Canvas/PlayUI/CheckTxt"));
}

TEST_F(PlaySceneFlow, ATapOnAControlNeverReachesTheBoard) {
    Open(ThaiChessPlayMode::Local);
    ASSERT_TRUE(Click("Canvas/ProposeBt"));
    ASSERT_TRUE(Shown("Canvas/ProposeDlg"));
    Tap("c3");  // under the dialog's backdrop
    EXPECT_EQ(Scene().GetSelectedChess(), nullptr);
    ASSERT_TRUE(Click("Canvas/ProposeDlg/Dialog/CloseBt"));
    // The same tap works once the dialog is closed, so the earlier miss came from the dialog and
    // not from the square or the turn.
    Tap("c3");
    EXPECT_NE(Scene().GetSelectedChess(), nullptr);
}

TEST_F(PlaySceneFlow, APieceOfTheSideNotToMoveCannotBeSelected) {
    Open(ThaiChessPlayMode::Local);
    Tap("c6");
    EXPECT_EQ(Scene().GetSelectedChess(), nullptr);
    Tap("c3");
    ASSERT_NE(Scene().GetSelectedChess(), nullptr);
    // A raised piece is not hit again; a hidden marker is hit by nothing.
    Tap("c5");
    // A pawn on c3 can step to c4 but not to c5, so this tap neither plays a move nor drops the
    // selection.
    EXPECT_NE(Scene().GetSelectedChess(), nullptr);
    EXPECT_EQ(Scene().GetMoveCount(), 0u);
}

TEST_F(PlaySceneFlow, TheSaveFileIsWrittenAndLoadedBack) {
    Open(ThaiChessPlayMode::Local);
    PlayMove("c3", "c4");
    std::string error;
    ASSERT_TRUE(Scene().WriteSaveFile(error)) << error;
    const JsonNode saved = TeskJson::ParseFromFile(Scene().GetSaveDir() + PlayScene::kSaveFileName).value();
    EXPECT_EQ(TeskJson::GetInt(saved, "playMode"), static_cast<int32_t>(ThaiChessPlayMode::Local));
    EXPECT_EQ(TeskJson::GetInt(saved, "playSide"), 1);
    // Two more moves take the live game to three while the file holds one, so loading has
    // something to undo.
    PlayMove("c6", "c5");
    PlayMove("d3", "d4");
    ASSERT_EQ(Scene().GetMoveCount(), 3u);

    ASSERT_TRUE(Scene().LoadSaveFile(error)) << error;
    Step();
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    EXPECT_EQ(Match().GetTurnPlaySide(), Side::Player2);
    EXPECT_NE(BodyAt("c4"), nullptr);
    EXPECT_TRUE(BodyAt("c4")->GetGameObject().IsActiveInHierarchy());
    // The pawn is back on d3 because its move to d4 came after the save.
    EXPECT_NE(BodyAt("d3"), nullptr);
    // Sixteen pieces a side: loading must neither lose bodies nor leave doubles behind.
    EXPECT_EQ(Board().GetChessBodies().size(), 32u);
    PlayMove("c6", "c5");
    EXPECT_EQ(Scene().GetMoveCount(), 2u);
}

TEST_F(PlaySceneFlow, ARefusedSaveLeavesTheGameAsItWas) {
    Open(ThaiChessPlayMode::Local);
    PlayMove("c3", "c4");
    // Starting from a valid save of the current game leaves the added King as the reason for the
    // refusal.
    JsonNode game = Match().GetCtrl().Save();
    // A second King for Player1.
    JsonNode& p1 = game["board"]["p1"]["chessDatas"];
    ASSERT_TRUE(p1.is_array() && !p1.empty()) << TeskJson::ToText(game).substr(0, 300);
    JsonNode king = JsonNode::object();
    // Copies Player1's real King so that its other fields stay valid; the id and square are then
    // changed. Square (4, 4) is e5, which is empty after c3-c4.
    for (const JsonNode& piece : p1) {
        if (TeskJson::GetInt(piece, "type") == static_cast<int32_t>(ThaiChessType::King)) king = piece;
    }
    king["id"] = 99;
    king["x"] = 4;
    king["y"] = 4;
    // Added after the loop has finished, since growing the array while iterating over it would
    // invalidate the loop's iterators.
    p1.push_back(king);
    WriteSave(game);
    std::string error;
    EXPECT_FALSE(Scene().LoadSaveFile(error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    EXPECT_EQ(Match().GetTurnPlaySide(), Side::Player2);
    // Playing on checks more than the counters: a partly applied save could still break the next
    // move.
    PlayMove("c6", "c5");
    EXPECT_EQ(Scene().GetMoveCount(), 2u);
}

TEST_F(PlaySceneFlow, AGameLoadedAlreadyEndedIsShownButNotRecordedAgain) {
    Open(ThaiChessPlayMode::Local);
    ASSERT_TRUE(Click("Canvas/ProposeBt"));
    ASSERT_TRUE(Click("Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt"));
    ASSERT_EQ(Scene().GetRecordedEndCount(), 1);
    ASSERT_EQ(Manager()._playerData._matchDatas.size(), 1u);
    std::string error;
    ASSERT_TRUE(Scene().WriteSaveFile(error)) << error;
    ASSERT_TRUE(Scene().LoadSaveFile(error)) << error;
    StepFor(0.2f);
    EXPECT_TRUE(Match().IsOver());
    EXPECT_TRUE(Scene().GetEndGameUI()->IsPanelShown());
    EXPECT_EQ(Scene().GetRecordedEndCount(), 1);
    EXPECT_EQ(Manager()._playerData._matchDatas.size(), 1u);
    // A concession on the ended game changes nothing.
    Scene().SendConcede();
    EXPECT_EQ(Scene().GetRecordedEndCount(), 1);
    // A late concession is ignored quietly and is not reported as a play error.
    EXPECT_EQ(Scene().GetLastPlayError(), PlayError::None);
}

TEST_F(PlaySceneFlow, TheComputersDelayedMoveIsDroppedWhenTheGameEnds) {
    // With the person as Player2 the computer moves first, so its move is already pending when
    // Open returns.
    Open(ThaiChessPlayMode::AI, Side::Player2);
    // The computer (Player1) has selected its piece and waits.
    ASSERT_TRUE(Scene().GetAIBody()->IsMoving());
    ASSERT_TRUE(Click("Canvas/ProposeBt"));
    ASSERT_TRUE(Click("Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt"));
    ASSERT_TRUE(Match().IsOver());
    // One second is well past the computer's 0.3 s wait and its jump, so a move that outlived the
    // game would have been counted by now.
    StepFor(1.0f);
    EXPECT_EQ(Scene().GetMoveCount(), 0u);
    EXPECT_EQ(Scene().GetLastPlayError(), PlayError::None);
    EXPECT_EQ(Scene().GetRecordedEndCount(), 1);
    EXPECT_FALSE(Shown("PopupOk"));
}

TEST_F(PlaySceneFlow, AGameLoadedDuringTheComputersWaitGetsOnlyItsOwnMove) {
    Open(ThaiChessPlayMode::AI, ThaiChessPlaySide::Player2);
    ASSERT_TRUE(Scene().GetAIBody()->IsMoving());
    // The computer's pending choice belongs to the starting position. After this load it must
    // choose again from the new one, so exactly one move and no play error are expected.
    LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    StepFor(1.0f);
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(Scene().GetLastPlayError(), PlayError::None);
    EXPECT_FALSE(Shown("PopupOk"));
}

TEST_F(PlaySceneFlow, TheDeveloperKeysSaveLoadAndTakeBack) {
    // Has to be set before Open, which writes it to AppConfig.json ahead of the scene's start.
    config["isTestMode"] = 1;
    Open(ThaiChessPlayMode::Local);
    PlayMove("c3", "c4");
    driver->PressKey(KeyCode::Alpha1);
    ASSERT_TRUE(std::filesystem::exists(Scene().GetSaveDir() + PlayScene::kSaveFileName));
    PlayMove("c6", "c5");
    ASSERT_EQ(Scene().GetMoveCount(), 2u);
    driver->PressKey(KeyCode::Alpha2);
    // The file was saved after one move, so loading it drops c6-c5 and gives the turn back to
    // Player2.
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player2);
    driver->PressKey(KeyCode::Alpha0);
    EXPECT_EQ(Scene().GetMoveCount(), 0u);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player1);
    EXPECT_NE(BodyAt("c3"), nullptr);
    EXPECT_EQ(BodyAt("c4"), nullptr);
    // Handing the turn back is not enough: it must also be started again.
    EXPECT_TRUE(Match().IsTurnStarted());
    // Without test mode the keys do nothing.
    Manager()._isTestMode = false;
    PlayMove("c3", "c4");
    // If the key still worked, it would take back the move just played and the count would be 0.
    driver->PressKey(KeyCode::Alpha0);
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
}

TEST_F(PlaySceneFlow, KeyNineRedoesWhatKeyZeroTookBackWithItsAnimation) {
    config["isTestMode"] = 1;
    Open(ThaiChessPlayMode::Local);
    PlayMove("c3", "c4");
    PlayMove("c6", "c5");
    // Each press takes back one move, so two presses empty this game. Redoing then runs in playing
    // order, c3-c4 before c6-c5.
    driver->PressKey(KeyCode::Alpha0);
    driver->PressKey(KeyCode::Alpha0);
    ASSERT_EQ(Scene().GetMoveCount(), 0u);
    driver->PressKey(KeyCode::Alpha9);
    // A redone move is animated like a played one, so the jump gets time to land before the board
    // and turn are checked.
    StepFor(0.5f);
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    EXPECT_NE(BodyAt("c4"), nullptr);
    EXPECT_EQ(BodyAt("c3"), nullptr);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player2);
    EXPECT_TRUE(Match().IsTurnStarted());
    driver->PressKey(KeyCode::Alpha9);
    StepFor(0.5f);
    EXPECT_EQ(Scene().GetMoveCount(), 2u);
    EXPECT_NE(BodyAt("c5"), nullptr);
    // Nothing is left to redo: the key changes nothing.
    driver->PressKey(KeyCode::Alpha9);
    StepFor(0.5f);
    EXPECT_EQ(Scene().GetMoveCount(), 2u);
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player1);
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(PlaySceneFlow, LeavingTheSceneDuringTheComputersWaitIsSafe) {
    Open(ThaiChessPlayMode::AI, Side::Player2);
    ASSERT_TRUE(Scene().GetAIBody()->IsMoving());
    Scene().QuitScene();
    // Keeps the engine running past the moment when the computer's move was due, with the scene
    // already gone.
    StepFor(1.0f);
    EXPECT_EQ(PlayScene::Instance(), nullptr);
    // Leaving stores the game on the client manager, which is still there after the scene. This is
    // asserted because the next line dereferences the optional.
    ASSERT_TRUE(Manager()._lastGameNode.has_value());
    EXPECT_EQ(TeskJson::GetInt(*Manager()._lastGameNode, "playMode"),
              static_cast<int32_t>(ThaiChessPlayMode::AI));
}

TEST_F(PlaySceneFlow, TheComputerPlaysBothSidesToTheEnd) {
    Open(ThaiChessPlayMode::AI, Side::Player1, 1, ThaiChessAIPlayer::Both);
    // Bounded well past both clocks running out (one minute each at 20 ms a step).
    for (int i = 0; i < 20000 && !Match().IsOver(); ++i) {
        // Each pass gives the scene 50 ms of frames but charges the match 20 ms, so more moves fit
        // on the clocks. The bound allows 20000 x 20 = 400000 ms, against 120000 ms for both
        // clocks together.
        clock.Advance(20);
        Step(0.05f);
    }
    ASSERT_TRUE(Match().IsOver());
    // Without this, a game in which the computer never moved and merely ran out of time would
    // pass.
    EXPECT_GT(Scene().GetMoveCount(), 0u);
    EXPECT_EQ(Scene().GetRecordedEndCount(), 1);
    EXPECT_EQ(Scene().GetLastPlayError(), PlayError::None);
    EXPECT_TRUE(Shown("Canvas/EndGame/EndGamePanel"));
}

}  // namespace

namespace {

TEST_F(PlaySceneFlow, APlayerPanelOpensThatPlayersProfile) {
    Open(ThaiChessPlayMode::AI);
    Manager()._playerData._stats._win = 10;
    Manager()._playerData._stats._lose = 5;
    Manager()._playerData._stats._draw = 2;
    Manager()._playerData._stats._leave = 3;
    Manager()._playerData._stats._point = 1234.9;
    PlayPlayerPanel* panel = Scene().GetPlayerPanel(ThaiChessPlaySide::Player1);
    ASSERT_NE(panel, nullptr);
    // Starts from the data the panel already holds and replaces the name and statistics, so the
    // other fields stay as the scene set them.
    ClientPlayPlayerData data = panel->GetPlayPlayerData();
    data._name = "Somchai";
    data._stats = Manager()._playerData._stats;
    GameObject* canvas = engine->FindObject("Canvas");
    // The last argument says whether the panel is without the servers; false here lets a click
    // open the profile.
    panel->Init(data, *canvas, false);
    ASSERT_TRUE(Click("Canvas/PlayUI/P1Panel"));
    const std::string dlg = "Canvas/ProfileDlg/Dialog/ContentPanel/";
    ASSERT_TRUE(Shown("Canvas/ProfileDlg"));
    EXPECT_EQ(driver->GetText(dlg + "NameTxt"), "Somchai");
    // Games played is wins, losses and draws, 10 + 5 + 2 = 17; the 3 games left are not added and
    // have their own line.
    EXPECT_EQ(driver->GetText(dlg + "PlayTxt"), TeskLang::Translate("SID_PLAY") + ": 17");
    // The points are cut to a whole number, not rounded: 1234.9 shows as 1234.
    EXPECT_EQ(driver->GetText(dlg + "PointTxt"), TeskLang::Translate("SID_POINT") + ": 1234");
    EXPECT_EQ(driver->GetText(dlg + "LeaveTxt"), TeskLang::Translate("SID_LEAVE") + ": 3");
    ASSERT_TRUE(Click("Canvas/ProfileDlg/Dialog/CloseBt"));
    EXPECT_FALSE(Shown("Canvas/ProfileDlg"));
    // The back key closes it too.
    ASSERT_TRUE(Click("Canvas/PlayUI/P1Panel"));
    ASSERT_TRUE(Shown("Canvas/ProfileDlg"));
    driver->PressKey(KeyCode::Escape);
    Step();
    EXPECT_FALSE(Shown("Canvas/ProfileDlg"));
    // Without the servers the panel opens nothing.
    panel->Init(data, *canvas, true);
    // The click itself still succeeds, so the missing dialog is the panel's doing and not a failed
    // press.
    ASSERT_TRUE(Click("Canvas/PlayUI/P1Panel"));
    EXPECT_FALSE(Shown("Canvas/ProfileDlg"));
}

}  // namespace
