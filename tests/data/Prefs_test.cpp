/*
 * Checks how settings, play settings and the player's selection are written to the preference
 * store and read back. The store is reached through static calls and so is shared by all tests
 * here; the fixture points it at a file of its own and empties it before and after each test. A
 * round trip saves an object to the store, writes the store to the file, forgets it, loads it and
 * reads a second object to compare. The selection tests add a small shop, because a stored
 * selection holds only ids that must be resolved against it.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/items/TCDataFactory.h"
#include "data/player/PlaySettingsData.h"
#include "data/player/PlayerSelection.h"
#include "data/player/SettingsData.h"
#include "framework/lang/TeskPref.h"
#include "support/TestTempDir.h"

using namespace datatest;

namespace {

// The preference store on a file in a fresh temporary directory.
class PrefsFixture : public ::testing::Test {
protected:
    // dir has to stay declared before file: members are initialized in order of declaration, and
    // file is built from dir's path.
    TestTempDir dir;
    std::filesystem::path file = dir.Path() / "pref.json";

    // Init comes first so that the store already points at this test's file when it is emptied.
    void SetUp() override {
        TeskPref::Init(file);
        TeskPref::Clear();
    }
    void TearDown() override {
        TeskPref::Clear();
        TeskPref::Init("");
    }

    // Saves the store, forgets it, and loads it back from the file.
    void SaveAndReload() {
        // Without Clear the old values would still be in memory and a failed save or load could go
        // unseen. Clear leaves the file alone, which is what lets Load bring the values back.
        TeskPref::Save();
        TeskPref::Clear();
        TeskPref::Load();
    }

    // Parses the text on disk and not the store in memory, so a test can check the exact members
    // and value forms that Save wrote.
    JsonNode FileJson() const { return TeskJson::Parse(TestTempDir::ReadText(file)); }
};

// Reading from an empty store does not leave the object as it was: "th" and the switched-off music
// are replaced by the defaults "en" and on.
TEST_F(PrefsFixture, SettingsStartWithTheirDefaults) {
    SettingsData settings;
    settings._lang = "th";
    settings._isBgmOn = false;
    settings.ReadFromPrefs();
    EXPECT_EQ(settings, SettingsData());
    EXPECT_TRUE(settings._isBgmOn);
    EXPECT_EQ(settings._bgmVol, SettingsData::DEF_SOUND_VOL);
    EXPECT_EQ(settings._graphicsInd, 2);
    EXPECT_EQ(settings._lang, "en");
    EXPECT_FALSE(settings._isConfirmMove);
    EXPECT_TRUE(settings._isChatTurnOn);
}

TEST_F(PrefsFixture, SettingsRoundTripThroughTheFile) {
    SettingsData settings;
    settings._isBgmOn = false;
    settings._bgmVol = 0.25f;
    settings._isSfxOn = false;
    settings._sfxVol = 0.1f;
    settings._graphicsInd = 4;
    settings._frameRate = 60;
    settings._lang = "th";
    settings._isConfirmMove = true;
    settings._isChatTurnOn = false;
    settings.SaveToPrefs();
    SaveAndReload();

    // Booleans are stored as 0 and 1. Unlike 0.25, the value 0.1 has no exact binary form, so it
    // also shows that a volume survives the way through text.
    EXPECT_EQ(FileJson(), Json(R"({"isBgmOn":0,"bgmVol":0.25,"isSfxOn":0,"sfxVol":0.1,"graphicsInd":4,
                                  "frameRate":60,"lang":"th","isConfirmMove":1,"isChatTurnOn":0})"));
    SettingsData read;
    read.ReadFromPrefs();
    EXPECT_EQ(read, settings);
    EXPECT_EQ(read.GetQualityLevel(), 4);
}

// A default applies only when the key is missing. The stored "abc" gives 0 and not the default 2,
// and for a switch a number other than 0, such as 2, reads as on.
TEST_F(PrefsFixture, SettingsReadStoredTextsByTheGetterRule) {
    TeskPref::SetString("isBgmOn", "0");
    TeskPref::SetString("graphicsInd", "abc");
    TeskPref::SetString("isChatTurnOn", "2");
    SettingsData settings;
    settings.ReadFromPrefs();
    EXPECT_FALSE(settings._isBgmOn);
    EXPECT_EQ(settings._graphicsInd, 0);
    EXPECT_TRUE(settings._isChatTurnOn);
}

TEST_F(PrefsFixture, PlaySettingsRoundTripThroughTheFile) {
    PlaySettingsData empty;
    empty._roomPw = "x";
    empty.ReadFromPrefs();
    EXPECT_EQ(empty, PlaySettingsData());

    PlaySettingsData play;
    play._channelId = 2;
    play._playSide = ThaiChessPlaySide::Player2;
    play._thinkTimeMinute = 15;
    play._limitDiffPoint = 300;
    play._ratingType = RatingType::NoRate;
    play._roomPw = "1234";
    play.SaveToPrefs();
    SaveAndReload();

    // The enum values are stored as plain numbers, so renumbering ThaiChessPlaySide or RatingType
    // would change the meaning of files already saved. The room password stays a string although
    // it looks like a number.
    EXPECT_EQ(FileJson(), Json(R"({"channelId":2,"playSide":2,"thinkTimeMinute":15,"limitDiffPoint":300,
                                  "ratingType":2,"roomPw":"1234"})"));
    PlaySettingsData read;
    read.ReadFromPrefs();
    EXPECT_EQ(read, play);
}

// Adds a shop whose offers cover the cases of a selection: 20 and 21 each hold one model item
// (Pawn and Board), 22 holds two items and serves as the chess set, 23 holds an item that is no
// model, and 24 gives only coins.
class SelectionFixture : public PrefsFixture {
protected:
    TeskManualClock clock = ClockAt(NOW);
    ItemDic items = Catalogue();
    ShopItemDic shop;

    void SetUp() override {
        // This override hides the base version, so it must be called here or the store would not
        // be set up for the test.
        PrefsFixture::SetUp();
        TCDataFactory::JsonToProdShopItemDic(Json(R"([
            {"id":20,"type":3,"obtain":{"items":[{"id":1,"unit":{"type":1}}]}},
            {"id":21,"type":9,"obtain":{"items":[{"id":3,"unit":{"type":1}}]}},
            {"id":22,"type":2,"obtain":{"items":[{"id":12,"unit":{"type":1}},{"id":1,"unit":{"type":1}}]}},
            {"id":23,"type":1,"obtain":{"items":[{"id":2,"unit":{"type":2}}]}},
            {"id":24,"type":1,"obtain":{"ccy":{"coin":100}}}
        ])"),
                                             items, shop, clock);
    }
};

TEST_F(SelectionFixture, SelectionRoundTripsToTheSameCatalogueOffers) {
    PlayerSelection selection;
    selection._selChessSet = shop.at(22);
    // SelectModel files the offer under its model type. Offer 21 is chosen before 20, yet the
    // saved list below is [20,21], so the order of choosing is not kept.
    ASSERT_TRUE(selection.SelectModel(shop.at(21)));
    ASSERT_TRUE(selection.SelectModel(shop.at(20)));
    selection.SaveToPrefs();
    SaveAndReload();

    EXPECT_EQ(TeskPref::GetString("select"), R"({"chessSet":22,"models":[20,21]})");
    PlayerSelection read;
    read.ReadFromPrefs(shop);
    // Comparing the pointers shows that reading yields the shop's own objects and not equal
    // copies.
    EXPECT_EQ(read._selChessSet.get(), shop.at(22).get());
    ASSERT_EQ(read._selModelItemDic.size(), 2u);
    EXPECT_EQ(read._selModelItemDic.at(ModelItemType::Pawn).get(), shop.at(20).get());
    EXPECT_EQ(read._selModelItemDic.at(ModelItemType::Board).get(), shop.at(21).get());
}

TEST_F(SelectionFixture, WithoutAChessSetTheMemberIsLeftOut) {
    PlayerSelection selection;
    selection.SelectModel(shop.at(20));
    selection.SaveToPrefs();
    EXPECT_EQ(TeskPref::GetString("select"), R"({"models":[20]})");
}

// Each entry is judged alone, so a bad one does not spoil the rest. "21" is accepted as a number
// in text form; 98 is not in the shop, 23 and 24 are no models, and the last three entries are not
// usable ids. The unknown chess set 99 also replaces the earlier choice with null.
TEST_F(SelectionFixture, ChoicesThatNoLongerResolveAreDropped) {
    TeskPref::SetString("select", R"({"chessSet":99,"models":[20,"21",98,23,24,"x",-1,{"a":1}]})");
    PlayerSelection selection;
    selection._selChessSet = shop.at(22);
    selection.ReadFromPrefs(shop);
    EXPECT_EQ(selection._selChessSet, nullptr);
    ASSERT_EQ(selection._selModelItemDic.size(), 2u);
    EXPECT_EQ(selection._selModelItemDic.at(ModelItemType::Pawn)->_id, 20u);
    EXPECT_EQ(selection._selModelItemDic.at(ModelItemType::Board)->_id, 21u);
}

// The selection is filled first to show that reading discards the old choices even when the stored
// text cannot be used, whether it is broken JSON, no object, or an object with members of the
// wrong kind.
TEST_F(SelectionFixture, UnreadableSelectionTextGivesAnEmptySelection) {
    for (const char* text : {"", "{not json", "5", "[20]", R"({"chessSet":"x","models":{"0":20}})"}) {
        TeskPref::SetString("select", text);
        PlayerSelection selection;
        selection._selChessSet = shop.at(22);
        selection.SelectModel(shop.at(20));
        selection.ReadFromPrefs(shop);
        EXPECT_EQ(selection._selChessSet, nullptr) << text;
        EXPECT_TRUE(selection._selModelItemDic.empty()) << text;
    }
}

// Clear reaches beyond the object: it also removes the stored key, so the selection is gone for
// the next read too.
TEST_F(SelectionFixture, ClearEmptiesTheSelectionAndDeletesTheKey) {
    PlayerSelection selection;
    selection._selChessSet = shop.at(22);
    selection.SelectModel(shop.at(20));
    selection.SaveToPrefs();
    ASSERT_TRUE(TeskPref::HasKey("select"));
    selection.Clear();
    EXPECT_FALSE(TeskPref::HasKey("select"));
    EXPECT_EQ(selection._selChessSet, nullptr);
    EXPECT_TRUE(selection._selModelItemDic.empty());
    // A refused offer returns false and leaves the selection as it was, here empty.
    EXPECT_FALSE(selection.SelectModel(shop.at(23)));
    EXPECT_FALSE(selection.SelectModel(shop.at(24)));
    EXPECT_TRUE(selection._selModelItemDic.empty());
}

}  // namespace
