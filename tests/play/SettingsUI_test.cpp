// The settings panel in both its forms, pressed as a player presses it: the
// play scene's own panel, and the lobby form built from the same template.
#include <gtest/gtest.h>

#include <string>

#include "PlaySceneFixture.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/object/Bind.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/panel/PanelStack.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/panels/PlayPanelStack.h"
#include "play/panels/SettingsUI.h"
#include "support/CaseNames.h"

using namespace platform;

namespace {

// The paths end in a slash so a part's path can be appended. They begin with "Canvas/", the seven
// characters that Choose cuts off before it binds.
constexpr const char* kPlayPanel = "Canvas/SettingsUI/";
constexpr const char* kLobbyPanel = "Canvas/LobbySettings/";
constexpr const char* kYesNo = "Canvas/PopupYesNo/Dialog/";

struct FrameRateCase {
    int32_t frameRate;
    int ddIndex;
};

class SettingsFrameRate : public ::testing::TestWithParam<FrameRateCase> {};

// Only 30 and 60 have options of their own, at 1 and 2. Rates without one, such as 45, 120 or -30,
// fall back to index 0, as a stored 0 does.
TEST_P(SettingsFrameRate, StoredRatesSelectTheirOption) {
    EXPECT_EQ(SettingsUI::FrameRateToDdIndex(GetParam().frameRate), GetParam().ddIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SettingsFrameRate,
    ::testing::Values(FrameRateCase{0, 0}, FrameRateCase{30, 1}, FrameRateCase{60, 2}, FrameRateCase{45, 0},
                      FrameRateCase{-30, 0}, FrameRateCase{120, 0}),
    LabelledBy([](const FrameRateCase& c) { return "Rate" + std::to_string(c.frameRate); }));

// The reverse mapping: an index outside 0 to 2 gives rate 0, the same value the default option
// stores.
TEST(SettingsFrameRateIndex, EachOptionStoresItsRateAndOthersTheDefault) {
    const std::pair<int, int32_t> cases[] = {{0, 0}, {1, 30}, {2, 60}, {3, 0}, {-1, 0}};
    for (const auto& [index, rate] : cases) EXPECT_EQ(SettingsUI::DdIndexToFrameRate(index), rate) << index;
}

class SettingsPanel : public PlaySceneFixture {
protected:
    // `withActions` false: the lobby sets no actions.
    void OpenWithLobbyForm(bool isViewer = false, bool withActions = true) {
        // The play scene has to be open first: the second panel goes into its Canvas and works on
        // its manager's settings.
        Open(ThaiChessPlayMode::Local);
        GameObject* canvas = engine->FindObject("Canvas");
        ASSERT_NE(canvas, nullptr);
        GameObject* lobby = engine->InstantiatePath("UI/Play/SettingsUI", canvas);
        ASSERT_NE(lobby, nullptr);
        // The name that kLobbyPanel looks up; it also keeps this copy apart from the scene's own
        // Canvas/SettingsUI.
        lobby->SetName("LobbySettings");
        lobbyUi = &lobby->AddComponent<SettingsUI>();
        // Without `withActions` the callbacks stay empty, and a confirmed language change then
        // reloads the scene instead of counting in `langChanges`.
        SettingsUI::Actions actions;
        if (withActions) {
            actions.onLogOut = [this] { ++logOuts; };
            actions.onHelp = [this] { ++helps; };
            actions.onLangChanged = [this] { ++langChanges; };
        }
        lobbyUi->Init(Manager()._settingsData, TCScene::Home, isViewer, std::move(actions));
        lobbyUi->ShowUI(true);
        Step();
    }

    // Opens the drop-down and presses its option `index`.
    void Choose(const std::string& dropdownPath, int index) {
        // The ASSERT macros return from the enclosing function, so the helpers that use them must
        // return void.
        ASSERT_TRUE(Click(dropdownPath));
        // The lookup starts at the Canvas object, so the leading "Canvas/" is dropped from the
        // path.
        Dropdown* dd = Bind<Dropdown>(*engine->FindObject("Canvas"), dropdownPath.substr(7));
        ASSERT_NE(dd, nullptr);
        ASSERT_TRUE(dd->IsExpanded());
        // An item is named by its index and text, so the frame rate's option 1 is "Item 1: 30".
        // Taking the text from the list itself keeps the path right in either language.
        const std::string item = dropdownPath + "/Template/Viewport/Content/Item " + std::to_string(index) +
                                 ": " + dd->GetOptions().at(index).text;
        ASSERT_TRUE(Click(item));
        Step();
    }

    std::string Caption(const std::string& dropdownPath) {
        // A missing label reads as "?", which fails the caller's comparison instead of throwing.
        return driver->GetText(dropdownPath + "/Label").value_or("?");
    }

    // Where a row of the panel stands, shown or not.
    float RowY(GameObject& panel, const std::string& row) {
        auto* rect = Bind<RectTransform>(panel, "Dialog/ContentPanel/" + row);
        // A missing row gets a far-off y, so comparing it with a row that exists fails.
        return rect ? rect->GetAnchoredPosition().y : -1e6f;
    }

    // Belongs to an object in the scene, so it must not be used once the scene has been reloaded.
    SettingsUI* lobbyUi = nullptr;
    int logOuts = 0;
    int helps = 0;
    int langChanges = 0;
};

TEST_F(SettingsPanel, ThePlayFormHasNoLanguageLogoutOrHelpAndItsConfirmRowTakesTheLanguageRowsPlace) {
    OpenWithLobbyForm();
    const std::string play = kPlayPanel;
    const std::string lobby = kLobbyPanel;
    const char* rows[] = {"MusicRow", "SoundRow", "GraphicsRow", "FrameRateRow", "ConfirmMoveRow"};
    const char* lobbyOnly[] = {"LangRow", "LogoutBt", "HelpBt"};
    for (const char* row : rows) EXPECT_TRUE(Shown(lobby + "Dialog/ContentPanel/" + row)) << row;
    for (const char* part : lobbyOnly) EXPECT_TRUE(Shown(lobby + "Dialog/ContentPanel/" + part)) << part;
    EXPECT_EQ(driver->GetText(lobby + "Dialog/ContentPanel/GraphicsRow/Label"),
              TeskLang::Translate("SID_GRAPHICS"));
    EXPECT_EQ(driver->GetText(lobby + "Dialog/ContentPanel/LogoutBt/Text"),
              TeskLang::Translate("SID_LOGOUT"));

    // Hiding the lobby form leaves one form on screen; its rows can still be measured, as RowY
    // does not need them shown.
    lobbyUi->ShowUI(false);
    ASSERT_TRUE(Click("Canvas/SettingsBt"));
    for (const char* row : rows) EXPECT_TRUE(Shown(play + "Dialog/ContentPanel/" + row)) << row;
    for (const char* part : lobbyOnly) EXPECT_FALSE(Shown(play + "Dialog/ContentPanel/" + part)) << part;
    GameObject& playPanel = *engine->FindObject("Canvas/SettingsUI");
    GameObject& lobbyPanel = lobbyUi->GetGameObject();
    // The two checks together fix the step between ConfirmMoveRow and LangRow at 60. Were all the
    // rows missing, this one would still fail, comparing -1000000 with -999940.
    EXPECT_EQ(RowY(playPanel, "ConfirmMoveRow"), RowY(lobbyPanel, "ConfirmMoveRow") + 60);
    EXPECT_EQ(RowY(playPanel, "ConfirmMoveRow"), RowY(lobbyPanel, "LangRow"));
    EXPECT_EQ(driver->GetText(play + "Dialog/TitlePanel/Title/Text"), TeskLang::Translate("SID_SETTINGS"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(SettingsPanel, AViewerHasNoConfirmMoveRow) {
    // Being a viewer takes away only the row about moves; the language row of the lobby form
    // stays.
    OpenWithLobbyForm(true);
    EXPECT_FALSE(Shown(std::string(kLobbyPanel) + "Dialog/ContentPanel/ConfirmMoveRow"));
    EXPECT_TRUE(Shown(std::string(kLobbyPanel) + "Dialog/ContentPanel/LangRow"));
}

TEST_F(SettingsPanel, AnUnknownFrameRateShowsTheDefaultAndChoosingThirtyAppliesItAtOnce) {
    Open(ThaiChessPlayMode::Local);
    // Set before the panel opens, so that opening it has to turn a rate without an option into
    // index 0.
    Manager()._settingsData._frameRate = 45;
    ASSERT_TRUE(Click("Canvas/SettingsBt"));
    const std::string dd = std::string(kPlayPanel) + "Dialog/ContentPanel/FrameRateRow/Dropdown";
    EXPECT_EQ(Caption(dd), TeskLang::Translate("SID_DEFAULT"));

    Choose(dd, 1);
    EXPECT_EQ(Caption(dd), "30");
    // The panel is still open here, so the rate has to take effect on the choice itself, not on
    // closing. A fixed rate goes with a vsync count of 0, the default with 1.
    EXPECT_EQ(Manager()._settingsData._frameRate, 30);
    EXPECT_EQ(engine->GetApplication().GetTargetFrameRate(), 30);
    EXPECT_EQ(engine->GetQuality().GetVSyncCount(), 0);

    Choose(dd, 0);
    EXPECT_EQ(Manager()._settingsData._frameRate, 0);
    EXPECT_EQ(engine->GetQuality().GetVSyncCount(), 1);
    // Closing keeps the choice in the preferences.
    ASSERT_TRUE(Click(std::string(kPlayPanel) + "Dialog/CloseBt"));
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(TeskPref::GetInt("frameRate", -1), 0);
}

TEST_F(SettingsPanel, TheGraphicsLevelIsStoredAndApplied) {
    Open(ThaiChessPlayMode::Local);
    ASSERT_TRUE(Click("Canvas/SettingsBt"));
    const std::string dd = std::string(kPlayPanel) + "Dialog/ContentPanel/GraphicsRow/Dropdown";
    EXPECT_EQ(Caption(dd), TeskLang::Translate("SID_MEDIUM"));
    Choose(dd, 4);
    EXPECT_EQ(Caption(dd), TeskLang::Translate("SID_VERY_HIGH"));
    // The option's index is itself the quality level, with no mapping in between as the frame rate
    // has.
    EXPECT_EQ(Manager()._settingsData._graphicsInd, 4);
    EXPECT_EQ(engine->GetQuality().GetQualityLevel(), 4);
    Choose(dd, 0);
    EXPECT_EQ(engine->GetQuality().GetQualityLevel(), 0);
}

TEST_F(SettingsPanel, DecliningTheLanguageChangeRestoresTheListAndChangesNothing) {
    OpenWithLobbyForm();
    const std::string dd = std::string(kLobbyPanel) + "Dialog/ContentPanel/LangRow/Dropdown";
    // Kept to show later that the loaded table is still the same one, not just that the setting
    // is.
    const std::string before = TeskLang::Translate("SID_SETTINGS");
    ASSERT_EQ(Caption(dd), TeskLang::Translate("SID_LANG_NAME_EN"));
    Choose(dd, 1);
    ASSERT_TRUE(Shown("Canvas/PopupYesNo"));
    EXPECT_EQ(driver->GetText(std::string(kYesNo) + "TitlePanel/Title/Text"),
              TeskLang::Translate("SID_CHNG_LANG"));
    EXPECT_EQ(driver->GetText(std::string(kYesNo) + "ContentPanel/DescTxt"), "Change the language to ไทย?");
    ASSERT_TRUE(Click(std::string(kYesNo) + "ContentPanel/NoBt"));
    Step();
    // The list already moved to option 1 when it was pressed, so declining has to set its caption
    // back.
    EXPECT_EQ(Caption(dd), TeskLang::Translate("SID_LANG_NAME_EN"));
    EXPECT_EQ(Manager()._settingsData._lang, "en");
    EXPECT_EQ(TeskLang::Translate("SID_SETTINGS"), before);
    EXPECT_EQ(langChanges, 0);
}

TEST_F(SettingsPanel, ConfirmingTheLanguageStoresItReloadsTheTableAndRedrawsThePanel) {
    OpenWithLobbyForm();
    const std::string lobby = kLobbyPanel;
    const std::string dd = lobby + "Dialog/ContentPanel/LangRow/Dropdown";
    Choose(dd, 1);
    ASSERT_TRUE(Click(std::string(kYesNo) + "ContentPanel/YesBt"));
    Step();
    EXPECT_EQ(Manager()._settingsData._lang, "th");
    EXPECT_EQ(TeskPref::GetString("lang", ""), "th");
    // Compared with literal Thai text, since a lookup on both sides would also agree if the old
    // table were still loaded.
    EXPECT_EQ(TeskLang::Translate("SID_SETTINGS"), "ตั้งค่า");
    EXPECT_EQ(langChanges, 1);
    // These texts were drawn in English when the panel opened, so they change only if the panel is
    // drawn again after the table is loaded.
    EXPECT_EQ(driver->GetText(lobby + "Dialog/TitlePanel/Title/Text"), "ตั้งค่า");
    EXPECT_EQ(driver->GetText(lobby + "Dialog/ContentPanel/GraphicsRow/Label"), "กราฟิก");
    EXPECT_EQ(Caption(lobby + "Dialog/ContentPanel/GraphicsRow/Dropdown"), "ปานกลาง");
    EXPECT_EQ(Caption(dd), "ไทย");

    // The language in use asks nothing.
    Choose(dd, 1);
    EXPECT_FALSE(Shown("Canvas/PopupYesNo"));
    EXPECT_EQ(langChanges, 1);
    // The language table is reached through static calls and outlives the fixture's scene, so
    // English is put back for the tests that follow.
    TeskLang::LoadLanguageResource("en");
}

TEST_F(SettingsPanel, WithoutALobbyActionTheLanguageChangeReloadsTheShownScene) {
    OpenWithLobbyForm(false, false);
    // The panel was initialised for Home; the current scene is set to Play, the one the test
    // expects to come back.
    Manager()._curScene = TCScene::Play;
    Choose(std::string(kLobbyPanel) + "Dialog/ContentPanel/LangRow/Dropdown", 1);
    ASSERT_TRUE(Click(std::string(kYesNo) + "ContentPanel/YesBt"));
    // The new scene has no lobby panel: the test put it into the old one.
    for (int i = 0; i < 200 && engine->FindObject("Canvas/LobbySettings"); ++i) Step(0.05f);
    EXPECT_EQ(engine->FindObject("Canvas/LobbySettings"), nullptr) << "the play scene was not loaded again";
    // The old panel being gone does not mean the new scene is ready: its instance may not exist
    // yet or may still be loading.
    for (int i = 0; i < 200 && !(PlayScene::Instance() && PlayScene::Instance()->IsLoadFin()); ++i)
        Step(0.05f);
    ASSERT_NE(PlayScene::Instance(), nullptr);
    EXPECT_EQ(driver->GetText("Canvas/SettingsBt/Text"), "ตั้งค่า");
    TeskLang::LoadLanguageResource("en");
}

TEST_F(SettingsPanel, LogoutAndHelpRunTheLobbysActionsAndEvents) {
    OpenWithLobbyForm();
    int logOutEvents = 0;
    int helpEvents = 0;
    lobbyUi->OnLogOutEvent().Add([&] { ++logOutEvents; });
    lobbyUi->OnHelpEvent().Add([&] { ++helpEvents; });
    ASSERT_TRUE(Click(std::string(kLobbyPanel) + "Dialog/ContentPanel/LogoutBt"));
    // One press has to reach both the callback given to Init and the event's listener, once each,
    // while the help count stays at 0.
    EXPECT_EQ(logOuts, 1);
    EXPECT_EQ(logOutEvents, 1);
    EXPECT_EQ(helps, 0);
    ASSERT_TRUE(Click(std::string(kLobbyPanel) + "Dialog/ContentPanel/HelpBt"));
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(helpEvents, 1);
}

// The back key closes the panel on top as its close button does: the
// settings are saved and the selection is dropped, the proposal dialog goes
// away without an answer, and with nothing open the board is untouched.
TEST_F(SettingsPanel, TheBackKeyClosesThePanelOnTop) {
    Open(ThaiChessPlayMode::Local);
    // Selects a piece, so that closing the panel has a selection to drop.
    Tap("c3");
    ASSERT_NE(Scene().GetSelectedChess(), nullptr);
    ASSERT_TRUE(Click("Canvas/SettingsBt"));
    ASSERT_TRUE(Click(std::string(kPlayPanel) + "Dialog/ContentPanel/ConfirmMoveRow/Toggle"));
    driver->PressKey(KeyCode::Escape);
    Step();
    EXPECT_FALSE(Shown("Canvas/SettingsUI"));
    // The toggle was pressed but the close button was not, so a stored 1 shows that the back key
    // saves too.
    EXPECT_EQ(TeskPref::GetInt("isConfirmMove", -1), 1);
    EXPECT_EQ(Scene().GetSelectedChess(), nullptr);

    ASSERT_TRUE(Click("Canvas/ProposeBt"));
    ASSERT_TRUE(Shown("Canvas/ProposeDlg"));
    driver->PressKey(KeyCode::Escape);
    Step();
    EXPECT_FALSE(Shown("Canvas/ProposeDlg"));
    // Closing the dialog must not count as accepting or sending a proposal, so the match goes on.
    EXPECT_FALSE(Match().IsOver());

    // Closed by its own button, a panel is off the stack too: the next back
    // closes nothing and changes nothing.
    ASSERT_TRUE(Click("Canvas/SettingsBt"));
    ASSERT_TRUE(Click(std::string(kPlayPanel) + "Dialog/CloseBt"));
    auto* stack = PlayPanelStack::Find(*engine->FindObject("Canvas/SettingsBt"));
    ASSERT_NE(stack, nullptr);
    // A panel left on the stack after its own button closed it would use up the next back key
    // while nothing is shown.
    EXPECT_EQ(stack->GetDepth(), 0u);
    driver->PressKey(KeyCode::Escape);
    Step();
    EXPECT_FALSE(Match().IsOver());
    EXPECT_EQ(Match().GetTurnPlaySide(), ThaiChessPlaySide::Player1);
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

}  // namespace
