// The room's members as a scripted host sends them: the member list on
// entering, a long viewer list in pages, notices about members, and
// malformed member and chat messages.
#include "OnlineFixture.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskText.h"
#include "play/panels/PlayRoomUi.h"

using namespace OnlineTest;

namespace {

// Runs the play scene as Alice, id 11 in room 7, against a fake host whose messages each test
// scripts, and checks the stored members, chat lines, room dialog and errors sent back. Join waits
// for CONNECT_ROOM and sends the member list ahead of the match, so the members are known when the
// first turn starts. After that a test sends a message and steps until its effect shows. Where a
// message must change nothing, a later one with a visible effect follows it, and that effect tells
// that the quiet one was handled.
ClientRoomChaInfo Member(uint32_t id, const std::string& name, RoomChaType type) {
    ClientRoomChaInfo member;
    member._id = id;
    member._name = name;
    member._type = type;
    // The stats must hold a value before the points can be set through the arrow.
    member._stats = ChaStats{};
    member._stats->_point = 1500.0;
    return member;
}

// Ids run from 101, so V1 is 101 and V45 is 145. They stay clear of Alice's 11 and are unique,
// which matters because viewers sharing an id are kept as one.
std::vector<ClientRoomChaInfo> Viewers(uint32_t count) {
    std::vector<ClientRoomChaInfo> viewers;
    for (uint32_t i = 1; i <= count; ++i)
        viewers.push_back(Member(100 + i, "V" + std::to_string(i), RoomChaType::Viewer));
    return viewers;
}

class PlayOnlineMembers : public OnlineFixture {
protected:
    // Takes a host that has seen no client yet: the wait is for exactly one CONNECT_ROOM, so a
    // host used for an earlier Join would not satisfy it.
    void Join(FakeHost& host, const std::vector<ClientRoomChaInfo>& members) {
        Open(Entry(host.Port(), 7, 11, "Alice"));
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
        host.Send(HostReplies::RoomChaCont(members));
        host.Send(HostReplies::LoadMatch(LoadNode(FreshGame()), true, ThaiChessReady::None, clock.NowMs()));
        ASSERT_TRUE(StepUntil([&] { return Loaded() && Match().IsTurnStarted(); }));
    }
    size_t ViewerCount() { return Manager()._joinRoomInfo._viewerRchaInfoDic.size(); }
    std::string RoomText() { return driver->GetText("Canvas/PlayUI/RoomPanel/Text").value_or(""); }
    std::vector<std::string> Lines() { return Scene()->GetChatPanel().GetLines(); }
    std::string Page() {
        return driver->GetText("Canvas/PlayRoomUi/Dialog/ContentPanel/PagePanel/PageTxt").value_or("");
    }
    bool Shown(const std::string& rest) {
        return driver->IsShown("Canvas/PlayRoomUi/Dialog/ContentPanel/" + rest);
    }
    bool Click(const std::string& rest) {
        return driver->Click("Canvas/PlayRoomUi/Dialog/ContentPanel/" + rest);
    }

    FakeHost host;
};

// The page count is viewers / 20 + 1 in whole numbers, so 45 gives 3 and 7 gives 1, while 40 gives
// 3 with nothing on the last page.
TEST_F(PlayOnlineMembers, ALongViewerListIsShownTwentyAPage) {
    struct Case {
        uint32_t viewers;
        std::vector<size_t> rowsPerPage;
    } cases[] = {{45, {20, 20, 5}}, {40, {20, 20, 0}}, {7, {7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewers) + " viewers");
        FakeHost fresh;
        Join(fresh, Viewers(c.viewers));
        EXPECT_NE(RoomText().find(TeskLang::Translate("SID_VIEWER") + " " + std::to_string(c.viewers)),
                  std::string::npos)
            << RoomText();
        ASSERT_TRUE(driver->Click("Canvas/PlayUI/RoomPanel"));
        PlayRoomUi& ui = Scene()->GetPlayRoomUi();
        EXPECT_EQ(ui.GetPageCount(), static_cast<int32_t>(c.rowsPerPage.size()));
        for (size_t page = 0; page < c.rowsPerPage.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            EXPECT_EQ(Page(), std::to_string(page + 1));
            EXPECT_EQ(ui.GetListView().GetCount(), c.rowsPerPage[page]);
            EXPECT_EQ(Shown("PagePanel/PrevBt"), page > 0);
            const bool isLast = page + 1 == c.rowsPerPage.size();
            EXPECT_EQ(Shown("PagePanel/NextBt"), !isLast);
            if (c.rowsPerPage[page] > 0) {
                // Pages count from 0 here and the rows follow the ids: page 2 of 45 viewers starts
                // at 101 + 40 = 141, whose name is V41.
                const uint32_t firstId = 101 + static_cast<uint32_t>(page * 20);
                EXPECT_EQ(driver->GetText(
                              "Canvas/PlayRoomUi/Dialog/ContentPanel/RoomChaListView/Viewport/Content/" +
                              std::to_string(firstId) + "/NameTxt"),
                          "V" + std::to_string(firstId - 100));
            }
            if (!isLast) {
                ASSERT_TRUE(Click("PagePanel/NextBt"));
            }
        }
        // The scene goes before its host, which is destroyed at the end of the loop body, and the
        // cleared preferences let the next case start without settings saved by this one.
        _app.reset();
        TeskPref::Clear();
    }
}

TEST_F(PlayOnlineMembers, TheMemberListKeepsTheFirstMemberAndTheLaterOfTwoViewersWithOneId) {
    Join(host, {Member(11, "Alice", RoomChaType::Player), Member(12, "Bob", RoomChaType::Player),
                Member(21, "Early", RoomChaType::Viewer), Member(21, "Later", RoomChaType::Viewer)});
    const ClientJoinRoomInfo& join = Manager()._joinRoomInfo;
    ASSERT_TRUE(join._roomInfo);
    ASSERT_TRUE(join._roomInfo->_firstRchaInfo);
    EXPECT_EQ(join._roomInfo->_firstRchaInfo->_id, 11u);
    ASSERT_TRUE(join._roomInfo->_secRchaInfo);
    EXPECT_EQ(join._roomInfo->_secRchaInfo->_id, 12u);
    EXPECT_EQ(ViewerCount(), 1u);
    EXPECT_EQ(Scene()->GetRoomChaInfo(21)->_name, "Later");
    EXPECT_EQ(Scene()->GetRoomChaInfo(12)->_name, "Bob");
    EXPECT_FALSE(Scene()->GetRoomChaInfo(99));
    // A second list listing Alice again does not replace the first member.
    host.Send(HostReplies::RoomChaCont({Member(11, "Alice again", RoomChaType::Player)}));
    // The second list has no effect to wait for. Bob's request is sent behind it, and once its
    // chat line shows, the list has been handled too.
    host.Send(HostReplies::Id(TCHMsgId::SV_CHAT_REQ, 12));
    ASSERT_TRUE(StepUntil([&] { return !Scene()->GetChatPanel().GetLines().empty(); }));
    EXPECT_EQ(join._roomInfo->_firstRchaInfo->_name, "Alice");
}

TEST_F(PlayOnlineMembers, AViewersChatNoticeLeavesTheCountAndItsLeavingLowersIt) {
    Join(host, {Member(11, "Alice", RoomChaType::Player), Member(12, "Bob", RoomChaType::Player),
                Member(21, "Valentina", RoomChaType::Viewer), Member(22, "Otto", RoomChaType::Viewer)});
    EXPECT_EQ(ViewerCount(), 2u);
    host.Send(HostReplies::SvChatTurnOn(21, false));
    // Chat notices cut a name to eight characters, so the nine of Valentina become Valentin. The
    // leaving line further down carries the full name.
    const std::string notice = "Valentin " + TeskLang::Translate("SID_TURN_OFF_CHAT");
    ASSERT_TRUE(StepUntil([&] { return !Lines().empty() && Lines().back() == notice; }));
    EXPECT_EQ(ViewerCount(), 2u);
    // An unknown member's notice shows nothing.
    host.Send(HostReplies::SvChatTurnOn(99, true));
    host.Send(HostReplies::Id(TCHMsgId::SV_CHAT_REQ, 12));
    const std::string asked = "Bob " + TeskLang::Translate("SID_REQ_CHAT");
    ASSERT_TRUE(StepUntil([&] { return !Lines().empty() && Lines().back() == asked; }));
    // Comparing the whole list shows that member 99 added no line between the two.
    EXPECT_EQ(Lines(), (std::vector<std::string>{notice, asked}));

    host.Send(HostReplies::Id(TCHMsgId::SV_CHA_LEAVE, 21));
    ASSERT_TRUE(StepUntil([&] { return ViewerCount() == 1u; }));
    EXPECT_EQ(Lines().back(), TeskText::Format(TeskLang::Translate(TeskSid::PyerHasLeft), "Valentina"));
    EXPECT_NE(RoomText().find(TeskLang::Translate("SID_VIEWER") + " 1"), std::string::npos);
    // Leaving twice, or an unknown id, changes nothing and says nothing.
    const size_t lines = Lines().size();
    host.Send(HostReplies::Id(TCHMsgId::SV_CHA_LEAVE, 21));
    host.Send(HostReplies::Id(TCHMsgId::SV_CHA_LEAVE, 99));
    host.Send(HostReplies::Member(TCHMsgId::SV_CHA_JOIN, Member(23, "Nina", RoomChaType::Viewer)));
    ASSERT_TRUE(StepUntil([&] { return ViewerCount() == 2u; }));
    EXPECT_EQ(Lines().size(), lines + 1);
    EXPECT_EQ(Lines().back(), TeskText::Format(TeskLang::Translate(TeskSid::PyerJoin), "Nina"));
    // Naming an unknown id is not an error to the client, unlike a message that cannot be read.
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
}

// Each case is a message that ends before its content does. The client must answer with one
// PLAY_ERROR whose code is NetMsg.
TEST_F(PlayOnlineMembers, MalformedChatAndMemberMessagesAreReportedAsMessageFailures) {
    struct Case {
        const char* name;
        ByteArray message;
    } cases[] = {
        {"an SV_CHAT_MSG without its text",
         [] {
             TeskByteList list;
             list.Write(static_cast<uint8_t>(TCHMsgId::SV_CHAT_MSG));
             list.Write(std::string("Bob"));
             return list.GetBytes();
         }()},
        {"an SV_CHAT_MSG whose name is longer than the message", ByteArray{18, 200, 0, 0, 0, 'B'}},
        {"an SV_CHAT_TURN_ON without its flag", ByteArray{40, 12, 0, 0, 0}},
        {"an SV_CHAT_REQ cut short", ByteArray{42, 12}},
        {"an SV_CHA_JOIN without its member", ByteArray{19, 0, 0, 0, 0}},
        {"an SV_CHA_LEAVE cut short", ByteArray{20, 1, 2}},
        {"a ROOM_CHA_CONT counting more members than it holds", ByteArray{39, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost fresh;
        // An empty member list is enough for the game to load and start its turn.
        Join(fresh, {});
        fresh.Send(c.message);
        ASSERT_TRUE(StepUntil([&] { return fresh.Count(TCHMsgId::PLAY_ERROR) == 1; }));
        TeskByte reader(fresh.SentOf(TCHMsgId::PLAY_ERROR)[0].bytes);
        reader.ReadByte();
        EXPECT_EQ(static_cast<PlayError>(reader.ReadByte()), PlayError::NetMsg);
        _app.reset();
        TeskPref::Clear();
    }
}

TEST_F(PlayOnlineMembers, AChatLineWithMalformedTextIsShownSanitized) {
    Join(host, {});
    TeskByteList list;
    list.Write(static_cast<uint8_t>(TCHMsgId::SV_CHAT_MSG));
    // The byte ff cannot occur in UTF-8, and c3 opens a two-byte letter that never gets its second
    // byte. Each is replaced by one U+FFFD, and the line is still shown.
    list.Write(std::string("Bo\xff"));
    list.Write(std::string("hi\xc3"));
    host.Send(list.GetBytes());
    ASSERT_TRUE(StepUntil([&] { return !Lines().empty(); }));
    EXPECT_EQ(Lines().back(), "Bo\uFFFD:hi\uFFFD");
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
}

}  // namespace
