// Chat, the room's members and viewers, and kicks, against the real host in
// process: Alice in the scene, Bob and the viewers on the transport.
#include <fstream>
#include <sstream>

#include "OnlineFixture.h"
#include "framework/lang/TeskText.h"
#include "platform/engine/object/Bind.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"
#include "server/host/HostHarness.h"
#include "server/host/room/HostReports.h"

using namespace OnlineTest;

namespace {

constexpr const char* kChatInput = "Canvas/PlayUI/ChatPanel/Content/InputLine/Input";
constexpr const char* kSendBt = "Canvas/PlayUI/ChatPanel/Content/InputLine/SendBt";
constexpr const char* kRoomPanel = "Canvas/PlayUI/RoomPanel";
constexpr const char* kRoomText = "Canvas/PlayUI/RoomPanel/Text";
constexpr const char* kViewerRows = "Canvas/PlayRoomUi/Dialog/ContentPanel/RoomChaListView/Viewport/Content/";

// The packaged refused words, which the host reads as the game does.
std::vector<std::string> PackagedRefusedWords() {
    std::ifstream in(std::string(THAICHESS_RESOURCES_DIR) + "/Text/RudeWord.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> words;
    for (const JsonNode& word : TeskJson::Parse(text.str())) words.push_back(word.get<std::string>());
    return words;
}

RoomMember Viewer(uint32_t id, const std::string& name) {
    RoomMember viewer = HostTest::Seat(id, name);
    viewer.stats._point = 1234.9;
    return viewer;
}

class PlayOnlineChat : public OnlineFixture {
protected:
    // The room: Alice (11, Player1) and Bob (12) seated, two viewers
    // admitted: "Valentina" (21, nine letters) and a Thai name (22).
    void SetUp() override {
        HostServerConfig config;
        config.port = 0;
        config.clock = &clock;
        config.messagesPerSecond = 1000000;
        config.room.refusedWords = PackagedRefusedWords();
        ASSERT_FALSE(config.room.refusedWords.empty());
        _host = std::make_unique<HostServer>(config, _reports);
        _port = _host->Start();
        RoomSetup room;
        room.roomId = 7;
        room.name = "room";
        room.thinkTimeMs = 60000;
        room.seats = {HostTest::Seat(11, "Alice", ThaiChessPlaySide::Player1), HostTest::Seat(12, "Bob")};
        room.viewers = {Viewer(21, "Valentina"), Viewer(22, kThaiName)};
        ASSERT_EQ(_host->CreateRoom(room), TeskSid::None);
    }
    void TearDown() override {
        OnlineFixture::TearDown();
        _viewers.clear();
        _bob.reset();
        _host->Stop();
    }

    // A viewer joining on the transport.
    HostTest::Client& ConnectViewer(uint32_t id) {
        auto viewer = std::make_unique<HostTest::Client>(_port);
        viewer->Send(ClientMessages::ConnectRoom(7, id, "token-" + std::to_string(id)));
        auto res = viewer->WaitFor(TCHMsgId::MSG_RES);
        EXPECT_TRUE(res && res->result == 1) << "viewer " << id << " not admitted";
        _viewers.push_back(std::move(viewer));
        return *_viewers.back();
    }
    // Bob joins, Alice opens the scene; both load and the first turn starts.
    void StartMatch() {
        _bob = std::make_unique<HostTest::Client>(_port);
        _bob->Send(ClientMessages::ConnectRoom(7, 12, "token-12"));
        Open(Entry(_port, 7, 11, "Alice"));
        ASSERT_TRUE(StepUntil([&] { return _bob->Count(TCHMsgId::MATCH_READY) >= 1; }));
        _bob->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
        ASSERT_TRUE(StepUntil([&] { return _bob->Count(TCHMsgId::LOAD_MATCH) >= 1; }));
        _bob->Send(ClientMessages::LoadAck());
        ASSERT_TRUE(StepUntil([&] { return _bob->Count(TCHMsgId::START_PLAY) >= 1; }));
        _bob->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
        ASSERT_TRUE(StepUntil([&] { return Loaded() && Match().IsTurnStarted(); }));
    }
    std::vector<std::string> Lines() { return Scene()->GetChatPanel().GetLines(); }
    bool LineShown(const std::string& line) {
        return StepUntil(
            [&] {
                const auto lines = Lines();
                return std::find(lines.begin(), lines.end(), line) != lines.end();
            },
            10);
    }
    // Alice types a line and presses send.
    void AliceSays(const std::string& text) {
        ASSERT_TRUE(driver->Type(kChatInput, text)) << driver->GetLastError();
        ASSERT_TRUE(driver->Click(kSendBt)) << driver->GetLastError();
    }
    std::string RoomText() { return driver->GetText(kRoomText).value_or(""); }
    std::string ViewerCountText(size_t count) {
        return TeskLang::Translate("SID_VIEWER") + " " + std::to_string(count);
    }
    bool RoomSays(size_t viewers) {
        return StepUntil([&] { return RoomText().find(ViewerCountText(viewers)) != std::string::npos; }, 10);
    }
    // The lines Bob receives up to and including `last` (the host keeps each
    // sender's order, so a line sent before `last` arrives before it).
    std::vector<std::string> BobsChatUntil(const std::string& last) {
        std::vector<std::string> lines;
        while (auto msg = _bob->WaitFor(TCHMsgId::SV_CHAT_MSG)) {
            lines.push_back(msg->name + ":" + msg->text);
            if (lines.back() == last) break;
        }
        return lines;
    }
    std::vector<JsonNode> Reports(const std::string& name) const {
        std::vector<JsonNode> found;
        for (const JsonNode& line : _reports.Lines()) {
            if (line["report"] == name) found.push_back(line);
        }
        return found;
    }

    static constexpr const char* kThaiName = "นาสมศักดิ์";
    MemoryReportSink _reports;
    std::unique_ptr<HostServer> _host;
    int _port = 0;
    std::unique_ptr<HostTest::Client> _bob;
    std::vector<std::unique_ptr<HostTest::Client>> _viewers;
};

TEST_F(PlayOnlineChat, LinesFromBothPlayersAndTheViewersArriveAndRefusedWordsAreHidden) {
    HostTest::Client& valentina = ConnectViewer(21);
    HostTest::Client& thai = ConnectViewer(22);
    StartMatch();

    // Alice's own line is shown only when the host echoes it.
    AliceSays("good luck");
    EXPECT_TRUE(LineShown("Alice:good luck"));
    _bob->Send(ClientMessages::Chat("have fun"));
    EXPECT_TRUE(LineShown("Bob:have fun"));
    // A nine-letter name is cut to eight; a Thai name by code points, the
    // last letter kept with its vowel and its mark or left out with them.
    valentina.Send(ClientMessages::Chat("nice move"));
    EXPECT_TRUE(LineShown("Valentin:nice move"));
    thai.Send(ClientMessages::Chat("สวัสดี"));
    EXPECT_TRUE(LineShown("นาสมศัก:สวัสดี"));

    // Refused words from Alice never leave the client: spelled with spaces,
    // in capitals, in Thai.
    const std::string refused = TeskLang::Translate(TeskSid::WordNotAllow);
    for (const std::string text : {"you s h i t", "SHIT!", "ไอ้ ค ว ย"}) {
        SCOPED_TRACE(text);
        const std::vector<std::string> before = Lines();
        AliceSays(text);
        EXPECT_NE(Lines(), before);
        EXPECT_EQ(Lines().back(), refused);
    }
    AliceSays("done");
    EXPECT_EQ(BobsChatUntil("Alice:done"),
              (std::vector<std::string>{"Alice:good luck", "Bob:have fun", "Valentina:nice move",
                                        "นาสมศักดิ์:สวัสดี", "Alice:done"}));
    // From the others the host drops them; the next clean line still comes.
    _bob->Send(ClientMessages::Chat("B I T C H"));
    valentina.Send(ClientMessages::Chat("Fuck"));
    _bob->Send(ClientMessages::Chat("ok"));
    EXPECT_TRUE(LineShown("Bob:ok"));
    for (const std::string& line : Lines()) {
        EXPECT_EQ(line.find("B I T C H"), std::string::npos) << line;
        EXPECT_EQ(line.find("Fuck"), std::string::npos) << line;
    }
}

TEST_F(PlayOnlineChat, AnInputOfTwoLinesSendsOnlyTheFirstAndLineBreaksAloneSendNothing) {
    StartMatch();
    auto* input = Bind<InputField>(*engine->FindObject("Canvas"), std::string(kChatInput).substr(7));
    ASSERT_NE(input, nullptr);
    input->SetText("first line\r\nsecond line");
    ASSERT_TRUE(driver->Click(kSendBt));
    EXPECT_TRUE(LineShown("Alice:first line"));
    EXPECT_EQ(input->GetText(), "");
    input->SetText("\r\n\n");
    ASSERT_TRUE(driver->Click(kSendBt));
    AliceSays("done");
    EXPECT_EQ(BobsChatUntil("Alice:done"), (std::vector<std::string>{"Alice:first line", "Alice:done"}));
}

TEST_F(PlayOnlineChat, AViewerJoiningAndLeavingChangesTheCountTheListAndTheChat) {
    StartMatch();
    EXPECT_TRUE(RoomSays(0));
    HostTest::Client& valentina = ConnectViewer(21);
    EXPECT_TRUE(RoomSays(1));
    EXPECT_TRUE(LineShown(TeskText::Format(TeskLang::Translate(TeskSid::PyerJoin), "Valentina")));

    // The room panel opens the viewer list: the name, the points, and a
    // kick button for a room player.
    ASSERT_TRUE(driver->Click(kRoomPanel));
    ASSERT_TRUE(driver->IsShown("Canvas/PlayRoomUi/Dialog"));
    const std::string row = std::string(kViewerRows) + "21/";
    EXPECT_EQ(driver->GetText(row + "NameTxt"), "Valentina");
    EXPECT_EQ(driver->GetText(row + "PointTxt"), "1234");
    EXPECT_TRUE(driver->IsShown(row + "KickBt"));

    valentina.Send(ClientMessages::Bare(TCHMsgId::CL_CHA_LEAVE));
    EXPECT_TRUE(RoomSays(0));
    EXPECT_TRUE(LineShown(TeskText::Format(TeskLang::Translate(TeskSid::PyerHasLeft), "Valentina")));
    EXPECT_FALSE(driver->IsShown(row + "NameTxt"));
    EXPECT_EQ(Scene()->GetPlayRoomUi().GetListView().GetCount(), 0u);
}

TEST_F(PlayOnlineChat, AKickedViewerIsRemovedAndRefusedWhenItComesBack) {
    HostTest::Client& valentina = ConnectViewer(21);
    StartMatch();
    EXPECT_TRUE(RoomSays(1));
    ASSERT_TRUE(driver->Click(kRoomPanel));
    const std::string kick = std::string(kViewerRows) + "21/KickBt";
    ASSERT_TRUE(driver->Click(kick));
    auto kicked = valentina.WaitFor(TCHMsgId::ROOM_CHA_KICK);
    ASSERT_TRUE(kicked);
    EXPECT_EQ(kicked->chaId, 21u);
    EXPECT_TRUE(valentina.WaitDisconnected());
    EXPECT_TRUE(RoomSays(0));
    EXPECT_TRUE(LineShown(TeskText::Format(TeskLang::Translate(TeskSid::PyerHasLeft), "Valentina")));

    HostTest::Client again(_port);
    again.Send(ClientMessages::ConnectRoom(7, 21, "token-21"));
    auto res = again.WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result, 2);
    EXPECT_EQ(res->sid, static_cast<int32_t>(TeskSid::RoomProhibit));
    EXPECT_EQ(Reports("HOST_HS_ROOM_CHA_KICK").size(), 1u);
}

TEST_F(PlayOnlineChat, TurningChatOffIsSavedToldToTheRoomAndStopsTheLines) {
    HostTest::Client& valentina = ConnectViewer(21);
    StartMatch();
    ASSERT_TRUE(driver->Click("Canvas/ChatBt"));
    const std::string turnOn = "Canvas/ChatDlg/Dialog/ContentPanel/TurnOnBt";
    EXPECT_EQ(driver->GetText(turnOn + "/Text"), TeskLang::Translate("SID_TURN_OFF"));
    ASSERT_TRUE(driver->Click(turnOn));
    EXPECT_FALSE(driver->IsShown("Canvas/ChatDlg/Dialog"));
    auto told = _bob->WaitFor(TCHMsgId::SV_CHAT_TURN_ON);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->chaId, 11u);
    EXPECT_FALSE(told->flag);
    EXPECT_TRUE(valentina.WaitFor(TCHMsgId::SV_CHAT_TURN_ON));
    EXPECT_FALSE(Manager()._settingsData._isChatTurnOn);
    EXPECT_EQ(TeskPref::GetInt("isChatTurnOn", 1), 0);
    auto* send = Bind<Button>(*engine->FindObject("Canvas"), std::string(kSendBt).substr(7));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->IsInteractable());

    // Lines no longer show; the room's notices still do.
    _bob->Send(ClientMessages::Chat("anyone there?"));
    _bob->Send(ClientMessages::ChatTurnOn(false));
    EXPECT_TRUE(LineShown("Bob " + TeskLang::Translate("SID_TURN_OFF_CHAT")));
    for (const std::string& line : Lines()) EXPECT_EQ(line.find("anyone"), std::string::npos) << line;

    ASSERT_TRUE(driver->Click("Canvas/ChatBt"));
    EXPECT_EQ(driver->GetText(turnOn + "/Text"), TeskLang::Translate("SID_TURN_ON"));
    ASSERT_TRUE(driver->Click(turnOn));
    auto back = _bob->WaitFor(TCHMsgId::SV_CHAT_TURN_ON);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->flag);
    EXPECT_TRUE(send->IsInteractable());
    // A viewer turning chat on or off is named but counts as no new viewer.
    valentina.Send(ClientMessages::ChatTurnOn(true));
    EXPECT_TRUE(LineShown("Valentin " + TeskLang::Translate("SID_TURN_ON_CHAT")));
    EXPECT_TRUE(RoomSays(1));
}

TEST_F(PlayOnlineChat, ChatIsRequestedOncePerRoom) {
    StartMatch();
    const std::string reqChat = "Canvas/ChatDlg/Dialog/ContentPanel/ReqChatBt";
    ASSERT_TRUE(driver->Click("Canvas/ChatBt"));
    ASSERT_TRUE(driver->Click(reqChat));
    auto asked = _bob->WaitFor(TCHMsgId::SV_CHAT_REQ);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->chaId, 11u);
    ASSERT_TRUE(driver->Click("Canvas/ChatBt"));
    EXPECT_FALSE(Scene()->GetChatDlg().IsReqChatEnabled());
    Scene()->SendChatReq();
    _bob->Barrier();
    EXPECT_EQ(_bob->Count(TCHMsgId::SV_CHAT_REQ), 1);

    _bob->Send(ClientMessages::Bare(TCHMsgId::CL_CHAT_REQ));
    EXPECT_TRUE(LineShown("Bob " + TeskLang::Translate("SID_REQ_CHAT")));
}

// The scene as a viewer: it watches the moves and the count, and a kick by
// a player brings the kicked popup; coming back is refused.
TEST_F(PlayOnlineChat, AViewerWatchesTheMovesAndIsToldWhenKicked) {
    HostTest::Client alice(_port);
    alice.Send(ClientMessages::ConnectRoom(7, 11, "token-11"));
    _bob = std::make_unique<HostTest::Client>(_port);
    _bob->Send(ClientMessages::ConnectRoom(7, 12, "token-12"));
    for (HostTest::Client* player : {&alice, _bob.get()}) ASSERT_TRUE(player->WaitFor(TCHMsgId::MATCH_READY));
    for (HostTest::Client* player : {&alice, _bob.get()})
        player->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
    for (HostTest::Client* player : {&alice, _bob.get()}) {
        ASSERT_TRUE(player->WaitFor(TCHMsgId::LOAD_MATCH));
        player->Send(ClientMessages::LoadAck());
    }
    for (HostTest::Client* player : {&alice, _bob.get()}) {
        ASSERT_TRUE(player->WaitFor(TCHMsgId::START_PLAY));
        player->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
    }
    ASSERT_TRUE(alice.WaitFor(TCHMsgId::START_TURN));

    PlaySceneOnlineEntry entry = Entry(_port, 7, 21, "Valentina");
    entry.isViewer = true;
    Open(entry);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_TRUE(Scene()->IsViewer());
    EXPECT_TRUE(RoomSays(1));

    // Alice plays e3-e4; the viewer sees it.
    const ChessData* pawn = Match().GetCtrl()._board.GetChessDataOnBoard(4, 2);
    ASSERT_NE(pawn, nullptr);
    alice.Send(ClientMessages::Move(pawn->_id, 4, 3));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == 1; }));
    // A viewer sees no kick buttons, and its own kick does nothing.
    ConnectViewer(22);
    EXPECT_TRUE(RoomSays(2));
    ASSERT_TRUE(driver->Click(kRoomPanel));
    EXPECT_FALSE(driver->IsShown(std::string(kViewerRows) + "22/KickBt"));
    EXPECT_TRUE(driver->IsShown(std::string(kViewerRows) + "22/NameTxt"));
    Scene()->SendKick(22);

    alice.Send(ClientMessages::Kick(21));
    EXPECT_TRUE(StepUntil([&] { return PopupSays("SID_KICKED_DESC"); }));
    EXPECT_TRUE(_viewers.back()->IsConnected()) << "the viewer's own kick reached the host";

    // Coming back to the room is refused with the host's reason.
    _app.reset();
    TeskPref::Clear();
    Open(entry);
    EXPECT_TRUE(StepUntil([&] { return PopupSays("SID_ROOM_PROHIBIT"); }));
    EXPECT_FALSE(Loaded());
}

}  // namespace
