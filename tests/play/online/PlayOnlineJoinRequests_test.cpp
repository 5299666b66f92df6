// The master's requests to join the room a player owns and waits in, shown
// by the play scene: the scene waits on a scripted host, and a scripted
// master over the transport pushes the requests and records the answers.
#include <optional>

#include "FakeMasterLink.h"
#include "OnlineFixture.h"
#include "data/common/TCMMsgId.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientRoomChaInfo.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskSid.h"
#include "framework/lang/TeskText.h"
#include "ui/popup/TeskUuiPopup.h"

using namespace OnlineTest;

namespace {

// Used both to enter the room and to build the expected answer. Its type matters too: it makes
// Write put out a 64-bit value, which is the width the answer's room field must have.
constexpr int64_t kRoomId = 7;

// Writes the id byte and then whatever `fields` adds. With no `fields` the message is the id
// alone, which the cancel message and one of the ignored cases use.
ByteArray Message(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = {}) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

// A whole request as the master would push it: the joiner's record, with the points inside its
// stats, behind the id byte. Name and points vary because the popup shows them both.
ByteArray PlayRequest(const std::string& name, double points) {
    ClientRoomChaInfo joiner;
    joiner._id = 12;
    joiner._name = name;
    joiner._type = RoomChaType::Player;
    ChaStats stats;
    stats._point = points;
    joiner._stats = stats;
    return Message(TCMMsgId::CH_ROOM_REQ_PLAY_REQ,
                   [&](TeskByteList& list) { list.WriteByteArray(joiner.ToByteData()); });
}

// The answer comes before the room. Tests compare the received bytes with these as a whole, so
// order and widths are checked along with the values.
ByteArray PlayResponse(TeskSelect answer) {
    return Message(TCMMsgId::CH_ROOM_REQ_PLAY_RESP, [&](TeskByteList& list) {
        list.Write(static_cast<uint8_t>(answer));
        list.Write(kRoomId);
    });
}

// Puts the scene between two scripted peers: the host that runs the room and the master that
// passes on requests to join it. A test opens the room with OpenAsOwner, pushes a master message
// and checks the popup, then what the master received or what the scene did next. RequestShown
// waits for a popup that should come; Settle is for tests where nothing should happen and there is
// no condition to wait for.
class PlayOnlineJoinRequests : public OnlineFixture {
protected:
    // Alice owns room 7 and waits in it; her client is on the master too.
    void OpenAsOwner(bool isWaitingOwner = true) {
        PlaySceneOnlineEntry entry = Entry(host.Port(), kRoomId, 11, "Alice");
        // Decides whether the scene waits for an opponent or already has a match; requests are
        // shown only in the first case.
        entry.isWaitingOwner = isWaitingOwner;
        Open(entry);
        ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CONNECT_ROOM) == 1; }));
        // The port must be set before MasterConnect. The wait for HasClient then makes sure that a
        // pushed message has a client to go to.
        Manager()._mserverPort = master.Port();
        Manager().MasterConnect();
        ASSERT_TRUE(StepUntil([&] { return master.HasClient(); }));
        ASSERT_EQ(Scene()->IsWaitPlayer(), isWaitingOwner);
    }
    // Returns the outcome without failing by itself, so the caller chooses between ASSERT and
    // EXPECT. The 10 bounds the wait.
    bool RequestShown() {
        return StepUntil([&] { return Scene()->GetReqPlayRoomPopup() != nullptr; }, 10);
    }
    // A few frames with a real pause: what the master sent has arrived.
    void Settle() {
        // Forty pauses of 5 ms are at least 200 ms of real time. The messages travel over a real
        // transport, so moving the test's clock would not bring them in.
        for (int i = 0; i < 40; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Goes through the same translation as the scene, so the expected text does not depend on the
    // language. `joiner` is the name with the points, such as "Bob (1000)".
    std::string ReqPlayText(const std::string& joiner) {
        return TeskText::Format(TeskLang::Translate("SID_REQ_PLAY_DESC"), joiner);
    }

    FakeHost host;
    FakeMasterLink master;
};

// One button of the popup and the answer it must send. `name` becomes the ending of the test's
// name.
struct AnswerCase {
    const char* name;
    const char* button;
    TeskSelect answer;
};

class PlayOnlineJoinAnswer : public PlayOnlineJoinRequests,
                             public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PlayOnlineJoinAnswer, TheOwnersAnswerGoesToTheMasterWithTheRoom) {
    OpenAsOwner();
    // The fraction is dropped and not rounded: 1234.7 must show as 1234, where rounding would give
    // 1235.
    master.Push(PlayRequest("Bob", 1234.7));
    ASSERT_TRUE(RequestShown());
    EXPECT_TRUE(driver->IsTextShown(TeskLang::Translate("SID_REQUEST")));
    // The points are shown whole.
    EXPECT_TRUE(driver->IsTextShown(ReqPlayText("Bob (1234)")));
    EXPECT_TRUE(driver->IsTextShown(TeskLang::Translate("SID_ACCEPT")));
    EXPECT_TRUE(driver->IsTextShown(TeskLang::Translate("SID_DECLINE")));
    ASSERT_TRUE(driver->Click(std::string("Canvas/PopupYesNo/Dialog/ContentPanel/") + GetParam().button))
        << driver->GetLastError();
    const uint8_t resp = static_cast<uint8_t>(TCMMsgId::CH_ROOM_REQ_PLAY_RESP);
    ASSERT_TRUE(StepUntil([&] { return master.ReceivedWithId(resp).size() == 1; }));
    // Compares the full message, so the answer must carry room 7 as well as Yes or No.
    EXPECT_EQ(master.ReceivedWithId(resp)[0], PlayResponse(GetParam().answer));
    EXPECT_EQ(Scene()->GetReqPlayRoomPopup(), nullptr);
    // The answer is the master's business: nothing goes to the host.
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
}

// The names serve as test names, in which GoogleTest takes letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(Answers, PlayOnlineJoinAnswer,
                         ::testing::Values(AnswerCase{"Accepted", "YesBt", TeskSelect::Yes},
                                           AnswerCase{"Declined", "NoBt", TeskSelect::No}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayOnlineJoinRequests, AnAcceptedJoinerReachesTheOwnerThroughTheHostAndTheMatchLoads) {
    OpenAsOwner();
    master.Push(PlayRequest("Bob", 1000));
    ASSERT_TRUE(RequestShown());
    ASSERT_TRUE(driver->Click("Canvas/PopupYesNo/Dialog/ContentPanel/YesBt")) << driver->GetLastError();
    // The master seats Bob; the host tells the owner.
    ClientRoomChaInfo bob;
    // The same id and name as in the request, so the member the host announces is the joiner who
    // was accepted.
    bob._id = 12;
    bob._name = "Bob";
    bob._type = RoomChaType::Player;
    // Taken before the host speaks, so that the reload caused by MATCH_READY is seen as an
    // increase.
    const int loadsBefore = sceneLoads;
    // The member is announced before the match is called ready, so the room already knows its
    // second player when the scene loads again.
    host.Send(HostReplies::Member(TCHMsgId::PLAYER_JOIN, bob));
    host.Send(HostReplies::Bare(TCHMsgId::MATCH_READY));
    // The room is loaded again, now for a match, and asks the host for it.
    ASSERT_TRUE(
        StepUntil([&] { return sceneLoads > loadsBefore && host.Count(TCHMsgId::CONNECT_MATCH) == 1; }));
    // The scene now has a match and has asked for it with CONNECT_MATCH; a waiting scene would
    // send CONNECT_ROOM as before.
    EXPECT_FALSE(Scene()->IsWaitPlayer());
    const auto& room = Manager()._joinRoomInfo._roomInfo;
    ASSERT_TRUE(room);
    // Both the room and its second seat may be empty, so each is checked before Bob's name is read
    // through it.
    ASSERT_TRUE(room->_secRchaInfo);
    EXPECT_EQ(room->_secRchaInfo->_name, "Bob");
    // A request arriving now, with a match, is not shown.
    master.Push(PlayRequest("Carol", 1000));
    Settle();
    EXPECT_EQ(Scene()->GetReqPlayRoomPopup(), nullptr);
}

TEST_F(PlayOnlineJoinRequests, ARequestCancelledByTheJoinerClosesThePopup) {
    OpenAsOwner();
    master.Push(PlayRequest("Bob", 1000));
    ASSERT_TRUE(RequestShown());
    master.Push(Message(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetReqPlayRoomPopup() == nullptr; }));
    EXPECT_FALSE(driver->IsTextShown(ReqPlayText("Bob (1000)")));
    // The owner pressed nothing, so closing the popup on a cancel must not be sent to the master
    // as a refusal.
    EXPECT_TRUE(master.ReceivedWithId(static_cast<uint8_t>(TCMMsgId::CH_ROOM_REQ_PLAY_RESP)).empty());
}

TEST_F(PlayOnlineJoinRequests, AnErrorAnswerClosesTheRequestAndShowsTheMastersReason) {
    OpenAsOwner();
    master.Push(PlayRequest("Bob", 1000));
    ASSERT_TRUE(RequestShown());
    // The joiner left while the owner looked at the request.
    master.Push(Message(TCMMsgId::MSG_RES, [](TeskByteList& list) {
        // An answer names the message it replies to, then gives a result: 2 for an error, followed
        // by the reason as an int32, or 1 for success with nothing after it.
        list.Write(static_cast<uint8_t>(TCMMsgId::CH_ROOM_REQ_PLAY_RESP));
        list.Write(static_cast<uint8_t>(2));
        list.Write(static_cast<int32_t>(TeskSid::PyerCancel));
    }));
    ASSERT_TRUE(StepUntil([&] { return Scene()->GetReqPlayRoomPopup() == nullptr; }));
    // The request popup is gone and a plain one takes its place, titled as a request and giving
    // the master's reason as its text.
    ASSERT_NE(Scene()->GetPopup(), nullptr);
    EXPECT_EQ(Scene()->GetPopup()->GetParam()._title, TeskLang::Translate("SID_REQUEST"));
    EXPECT_EQ(Scene()->GetPopup()->GetParam()._desc, TeskLang::Translate(TeskSid::PyerCancel));
}

TEST_F(PlayOnlineJoinRequests, ASuccessAnswerChangesNothing) {
    OpenAsOwner();
    master.Push(PlayRequest("Bob", 1000));
    ASSERT_TRUE(RequestShown());
    master.Push(Message(TCMMsgId::MSG_RES, [](TeskByteList& list) {
        list.Write(static_cast<uint8_t>(TCMMsgId::CH_ROOM_REQ_PLAY_RESP));
        list.Write(static_cast<uint8_t>(1));
    }));
    // Gives the answer time to arrive; checking at once would pass even if the answer closed the
    // popup a moment later.
    Settle();
    // The request stays open for the owner to decide, and no message popup is added.
    EXPECT_NE(Scene()->GetReqPlayRoomPopup(), nullptr);
    EXPECT_EQ(Scene()->GetPopup(), nullptr);
}

// A name for the test and the exact bytes to push, built when the tests are registered and so
// before any scene exists.
struct IgnoredCase {
    const char* name;
    ByteArray bytes;
};

class PlayOnlineJoinIgnored : public PlayOnlineJoinRequests,
                              public ::testing::WithParamInterface<IgnoredCase> {};

// Requests that show nothing, break nothing and report nothing to the host.
TEST_P(PlayOnlineJoinIgnored, ARequestThatCannotBeShownIsIgnored) {
    OpenAsOwner();
    master.Push(GetParam().bytes);
    Settle();
    EXPECT_EQ(Scene()->GetReqPlayRoomPopup(), nullptr);
    // Neither the scene's last error nor the host's count may change: a bad message from the
    // master is no disagreement with the host about the game.
    EXPECT_EQ(Scene()->GetLastPlayError(), PlayError::None);
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
    // The scene still answers the next whole request.
    master.Push(PlayRequest("Bob", 1000));
    EXPECT_TRUE(RequestShown());
}

// Works on its own copy. `size` must be below the message's length, since resize would otherwise
// pad it with zeros instead of cutting it.
ByteArray Truncated(ByteArray bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The requests lack the joiner in three ways: an empty record, a record cut after the ninth byte
// of the message, and no record field at all. The last case is an error answer.
INSTANTIATE_TEST_SUITE_P(
    Requests, PlayOnlineJoinIgnored,
    ::testing::Values(IgnoredCase{"AbsentRecord",
                                  Message(TCMMsgId::CH_ROOM_REQ_PLAY_REQ,
                                          [](TeskByteList& list) { list.Write(static_cast<int32_t>(0)); })},
                      IgnoredCase{"TruncatedRecord", Truncated(PlayRequest("Bob", 1000), 9)},
                      IgnoredCase{"IdAlone", Message(TCMMsgId::CH_ROOM_REQ_PLAY_REQ)},
                      IgnoredCase{"TruncatedErrorAnswer", Message(TCMMsgId::MSG_RES,
                                                                  [](TeskByteList& list) {
                                                                      list.Write(static_cast<uint8_t>(
                                                                          TCMMsgId::CH_ROOM_REQ_PLAY_RESP));
                                                                      // The result says error, but the reason that should
                                                                      // follow is left out, so there is no text to show.
                                                                      list.Write(static_cast<uint8_t>(2));
                                                                  })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayOnlineJoinRequests, TheOwnerLeavesTheWaitingRoomWithTheExitButton) {
    OpenAsOwner();
    EXPECT_TRUE(driver->IsShown("Canvas/ExitBt"));
    // With no opponent yet there is no one to propose anything to, so the waiting room offers just
    // the way out.
    EXPECT_FALSE(driver->IsShown("Canvas/ProposeBt"));
    // The click is tried again from frame to frame until the driver accepts it, within the same
    // bound as RequestShown.
    ASSERT_TRUE(StepUntil([&] { return driver->Click("Canvas/ExitBt"); }, 10)) << driver->GetLastError();
    // The owner's leaving is first told to the host, and the test waits for that message before it
    // drops the connection.
    ASSERT_TRUE(StepUntil([&] { return host.Count(TCHMsgId::CL_CHA_LEAVE) == 1; }));
    // The host closes the connection; the scene then leaves without a question.
    const int loadsBefore = sceneLoads;
    host.Drop();
    ASSERT_TRUE(StepUntil([&] { return sceneLoads > loadsBefore; }));
    EXPECT_EQ(host.Count(TCHMsgId::PLAY_ERROR), 0u);
}

TEST_F(PlayOnlineJoinRequests, APlayerWithAMatchIsNotAsked) {
    // Opens the scene as a player who is not waiting, so the same request that other tests see
    // shown must stay hidden.
    OpenAsOwner(false);
    master.Push(PlayRequest("Bob", 1000));
    Settle();
    EXPECT_EQ(Scene()->GetReqPlayRoomPopup(), nullptr);
    // Looks for the text on screen as well, so a request shown by some other popup would also be
    // noticed.
    EXPECT_FALSE(driver->IsTextShown(ReqPlayText("Bob (1000)")));
}

}  // namespace
