// The play-settings dialog's rules without its controls: the rows of each
// mode, the preselection from the saved settings and what confirming does.
#include <gtest/gtest.h>

#include "home/lobby/PlaySettingsForm.h"

namespace {

using namespace PlaySettingsForm;

TEST(PlaySettingsForm, RowsOfEachMode) {
    struct Case {
        PlaySettingMode mode;
        const char* title;
        const char* confirm;
        bool channel, rating, name, pw, level;
        int32_t height;
    };
    // Reading down the columns, only Ai has the level row and only CreateRoom the room name, and
    // CreateRoom alone needs the taller content. Invite has a rating and a password but no
    // channel, as the opponent is already chosen.
    const Case cases[] = {
        {PlaySettingMode::Ai, "SID_PLAY_SETTINGS", "SID_PLAY", false, false, false, false, true, 280},
        {PlaySettingMode::Local, "SID_PLAY_SETTINGS", "SID_PLAY", false, false, false, false, false, 280},
        {PlaySettingMode::QuickMatch, "SID_QUICK_MATCH", "SID_PLAY", true, true, false, false, false, 280},
        {PlaySettingMode::CreateRoom, "SID_CREATE_ROOM", "SID_CREATE", true, true, true, true, false, 380},
        {PlaySettingMode::Invite, "SID_INVITE", "SID_INVITE", false, true, false, true, false, 280},
    };
    for (const Case& c : cases) {
        const Rows rows = RowsOf(c.mode);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(rows.titleSid, c.title);
        EXPECT_EQ(rows.confirmSid, c.confirm);
        EXPECT_EQ(rows.channelAndPoint, c.channel);
        EXPECT_EQ(rows.rating, c.rating);
        EXPECT_EQ(rows.roomName, c.name);
        EXPECT_EQ(rows.password, c.pw);
        EXPECT_EQ(rows.aiLevel, c.level);
        EXPECT_EQ(rows.contentHeight, c.height);
    }
}

TEST(PlaySettingsForm, OptionValuesAndPreselection) {
    // The options run from index 0 to 8. An index outside them gives 0, the same value as the
    // first entry, instead of failing.
    EXPECT_EQ(ValueAt(ThinkTimeOptions(), 0), 0);
    EXPECT_EQ(ValueAt(ThinkTimeOptions(), 8), 60);
    EXPECT_EQ(ValueAt(ThinkTimeOptions(), 9), 0) << "out of the list";
    EXPECT_EQ(IndexOf(PointLimitOptions(), 300), 3);
    // A saved value that is not among the options falls back to the first entry, so the dialog
    // still has something to show.
    EXPECT_EQ(IndexOf(PointLimitOptions(), 250), 0) << "no option shows 250";
    EXPECT_EQ(IndexOf(ChannelOptions(), 0), 0);

    PlaySettingsData saved;
    saved._channelId = 3;
    saved._thinkTimeMinute = 15;
    saved._limitDiffPoint = 500;
    saved._ratingType = RatingType::NoRate;
    saved._playSide = ThaiChessPlaySide::Player2;
    saved._roomPw = "k9";
    // An output of Preselect. It starts as false here, so true below shows that it was written.
    bool isSave = false;
    // Channel 0 means that none was given: the saved channel 3 is preselected, and the player's
    // choice may be saved again.
    Choice c = Preselect(PlaySettingMode::CreateRoom, 0, saved, "Somchai", isSave);
    EXPECT_TRUE(isSave);
    EXPECT_EQ(c.channelIndex, 3);
    // Indexes, not values: 15 minutes is entry 4, a limit of 500 points is entry 4 and NoRate is
    // entry 1.
    EXPECT_EQ(c.thinkTimeIndex, 4);
    EXPECT_EQ(c.pointLimitIndex, 4);
    EXPECT_EQ(c.ratingIndex, 1);
    EXPECT_EQ(c.side, ThaiChessPlaySide::Player2);
    EXPECT_EQ(c.roomName, "Somchai");
    EXPECT_EQ(c.password, "k9");
    // Given a channel: preselected, and the choice is not saved.
    c = Preselect(PlaySettingMode::QuickMatch, 2, saved, "Somchai", isSave);
    EXPECT_FALSE(isSave);
    // The given channel 2 wins over the saved 3.
    EXPECT_EQ(c.channelIndex, 2);
    EXPECT_EQ(c.roomName, "") << "no room-name row in a quick match";
}

TEST(PlaySettingsForm, RoomNamesAreCutToTenCharactersKeepingThaiMarks) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Ten characters is the limit, so the second case stays whole. In the last case the tenth
    // letter and its mark form one unit; as the mark no longer fits, both go and nine letters
    // remain.
    const Case cases[] = {
        {"abcdefghijkl", "abcdefghij"},
        {"abcdefghij", "abcdefghij"},
        {"", "PlayerName"},  // the player's name, cut the same way
        // Ten code points would end on a letter whose tone mark follows.
        {"\u0E01\u0E02\u0E03\u0E04\u0E05\u0E06\u0E07\u0E08\u0E09\u0E0A\u0E49",
         "\u0E01\u0E02\u0E03\u0E04\u0E05\u0E06\u0E07\u0E08\u0E09"},
    };
    for (const Case& c : cases) {
        PlaySettingsData saved;
        RequestRoomInfo request;
        Choice choice;
        choice.roomName = c.typed;
        ASSERT_EQ(Confirm(PlaySettingMode::CreateRoom, true, choice, "PlayerNameIsLong", saved, request), "");
        // Has to stop the test on failure, because the next line reads through the optional.
        ASSERT_TRUE(request._settings);
        EXPECT_EQ(request._settings->_roomName, c.expected) << c.typed;
    }
}

TEST(PlaySettingsForm, RoomPasswordsAreCheckedBeforeAnythingChanges) {
    struct Case {
        const char* pw;
        bool ok;
    };
    // Five characters pass and six do not. The length counts characters and not bytes: the two
    // Thai letters take six bytes in UTF-8 and are accepted, while the six bytes of abc123 are
    // refused.
    const Case cases[] = {{"", true},        {"ab12Z", true}, {"a_-9", true},
                          {"abc123", false}, {"a b", false},  {"\u0E01\u0E02", true}};
    for (const Case& c : cases) {
        PlaySettingsData saved;
        // This 45 and the use item 7 below are markers. A Confirm that wrote anything before
        // checking the password would replace them.
        saved._thinkTimeMinute = 45;
        RequestRoomInfo request;
        request._useItems = {7};
        Choice choice;
        choice.password = c.pw;
        choice.thinkTimeIndex = 1;
        // An empty result means that the choice was taken over; otherwise it is the id of the text
        // to show.
        const std::string refusal = Confirm(PlaySettingMode::Invite, true, choice, "P", saved, request);
        EXPECT_EQ(refusal, c.ok ? "" : "SID_ROOM_PW_INV") << c.pw;
        if (c.ok) {
            EXPECT_EQ(request._settings->_pw, c.pw);
            EXPECT_TRUE(request._settings->_isPrivate);
            // An invitation is meant for one player, so its room is both private and kept out of
            // matching.
            EXPECT_TRUE(request._settings->_isNoMatching);
            EXPECT_EQ(saved._roomPw, "") << "the typed password is not kept";
        } else {
            EXPECT_EQ(request._useItems, std::vector<uint32_t>{7}) << "a refusal changes nothing";
            EXPECT_EQ(saved._thinkTimeMinute, 45);
        }
    }
}

TEST(PlaySettingsForm, HiddenRowsLeaveTheSavedValuesAndGivenChannelsAreNotSaved) {
    PlaySettingsData saved;
    saved._channelId = 1;
    saved._limitDiffPoint = 200;
    saved._ratingType = RatingType::NoRate;
    RequestRoomInfo request;
    Choice choice;
    // Each index differs from the saved value: channel 3 against 1, entry 4 (500 points) against
    // 200, entry 0 (Rate) against NoRate. A hidden row that was saved by mistake would therefore
    // show.
    choice.channelIndex = 3;
    choice.pointLimitIndex = 4;
    choice.ratingIndex = 0;
    // Against the computer: side and think time only, both "any" saved as 0.
    ASSERT_EQ(Confirm(PlaySettingMode::Ai, true, choice, "P", saved, request), "");
    // The request must not take over the hidden rows either, although the choice has values for
    // them.
    EXPECT_EQ(request._findInfo, FindInfo{});
    EXPECT_EQ(saved._channelId, 1);
    EXPECT_EQ(saved._limitDiffPoint, 200);
    EXPECT_EQ(saved._ratingType, RatingType::NoRate);
    EXPECT_FALSE(request._settings->_isPrivate);

    // Create from the room list of channel 2: the channel goes into the
    // request but not into the saved settings.
    choice.channelIndex = 2;
    // The false holds back the channel alone. The point limit and the rating are rows of this
    // mode, so they are saved as usual, and 200 becomes 500.
    ASSERT_EQ(Confirm(PlaySettingMode::CreateRoom, false, choice, "P", saved, request), "");
    EXPECT_EQ(request._findInfo._channelId, 2);
    EXPECT_EQ(saved._channelId, 1);
    EXPECT_EQ(saved._limitDiffPoint, 500);
    EXPECT_EQ(request._findInfo._ratingType, RatingType::Rate);
    // A later quick match opened without a channel saves it again.
    ASSERT_EQ(Confirm(PlaySettingMode::QuickMatch, true, choice, "P", saved, request), "");
    // The same choice as before, now with true, so channel 2 replaces the saved 1.
    EXPECT_EQ(saved._channelId, 2);
}

}  // namespace
