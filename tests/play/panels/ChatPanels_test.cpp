// The chat panel, the chat dialog and the viewer list window on the play
// scene's canvas, pressed as a player presses them.
#include <gtest/gtest.h>

#include <string>

#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "platform/engine/object/Bind.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/PlaySceneFixture.h"
#include "play/panels/ChatDlg.h"
#include "play/panels/ChatPanel.h"
#include "play/panels/PlayRoomUi.h"
#include "play/panels/RoomChaListItem.h"

using namespace platform;

namespace {

// Checks the chat's text rules, the page arithmetic of the viewer list and the windows that use
// them. The plain tests feed tables to static functions and need no scene. The others open a local
// game, show a window and step before pressing its controls by path. The chat dialog and the
// viewer list are built as extra copies under names of their own, with callbacks that record the
// presses, so no host is needed. ViewerList takes the open scene from ChatPanels, and its tests
// fill the dictionary of viewers before building the window from it.
TEST(ChatPanelText, OnlyTheFirstNonEmptyLineIsSent) {
    const std::pair<std::string, std::string> cases[] = {
        {"hello", "hello"},
        {"first\nsecond", "first"},
        {"first\r\nsecond", "first"},
        {"\r\n\nlater\rlast", "later"},
        {"\n\r\n", ""},
        {"", ""},
        {"  spaced  \n", "  spaced  "},
    };
    // A carriage return and a line feed each end a line, so three empty lines are skipped before
    // "later". Spaces are not trimmed, and input made of line breaks alone gives an empty string.
    for (const auto& [input, sent] : cases) EXPECT_EQ(ChatPanel::FirstLine(input), sent) << input;
}

// The limit is eight code points, but the cut moves back when it would part a letter from a mark
// or a leading vowel, so a result can be seven long. In the last case the leading vowel is the
// fifth code point and its letter the sixth; both fit, and the cut stays at eight.
TEST(ChatPanelText, NamesAreCutToEightCharactersNeverSplittingALetterFromItsMarks) {
    const std::pair<std::string, std::string> cases[] = {
        {"Bob", "Bob"},
        {"Alexandra", "Alexandr"},
        {"Kittipong", "Kittipon"},
        {"12345678", "12345678"},
        // Eight code points, not eight bytes: each Thai letter is three bytes.
        {"สมศักดิ์ชัย", "สมศักดิ์"},
        // The ninth code point is a vowel mark of the eighth letter: the
        // letter goes with its marks.
        {"นาสมศักดิ์", "นาสมศัก"},
        // A leading vowel is kept only with the letter it is read after.
        {"abcdefgเก", "abcdefg"},
        {"กรุงเทพมหานคร", "กรุงเทพม"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(ChatPanel::AdjustNameLength(name), shown) << name;
}

// The page count is viewers / 20 + 1 in whole numbers: 19 gives 1, 20 gives 2 and 40 gives 3. The
// asked page is held within range, so page 9 of 45 viewers becomes 2 and -3 becomes 0.
TEST(PlayRoomUiPaging, PagesHoldTwentyViewersAndAFullLastPageIsFollowedByAnEmptyOne) {
    struct Case {
        size_t viewers;
        int32_t askedPage;
        int32_t page;
        int32_t pages;
        // Index of the page's first viewer, page * 20. With 45 viewers page 2 starts at 40 and
        // holds the remaining 5.
        size_t first;
        size_t count;
        bool prev;
        bool next;
    } cases[] = {
        {45, 0, 0, 3, 0, 20, false, true},  {45, 1, 1, 3, 20, 20, true, true},
        {45, 2, 2, 3, 40, 5, true, false},  {45, 9, 2, 3, 40, 5, true, false},
        {40, 2, 2, 3, 40, 0, true, false},  {20, 1, 1, 2, 20, 0, true, false},
        {19, 0, 0, 1, 0, 19, false, false}, {0, 0, 0, 1, 0, 0, false, false},
        {5, -3, 0, 1, 0, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewers) + " viewers, page " + std::to_string(c.askedPage));
        const PlayRoomUi::Page page = PlayRoomUi::CalcPage(c.viewers, c.askedPage);
        EXPECT_EQ(page.pageInd, c.page);
        EXPECT_EQ(page.pageCount, c.pages);
        EXPECT_EQ(page.first, c.first);
        EXPECT_EQ(page.count, c.count);
        EXPECT_EQ(page.isShowPrev, c.prev);
        EXPECT_EQ(page.isShowNext, c.next);
    }
}

constexpr const char* kChat = "Canvas/PlayUI/ChatPanel/";
constexpr const char* kRoomUi = "Canvas/PlayRoomUi/Dialog/ContentPanel/";

class ChatPanels : public PlaySceneFixture {
protected:
    void SetUp() override { Open(ThaiChessPlayMode::Local); }
    GameObject& Canvas() { return *engine->FindObject("Canvas"); }
    ChatPanel& Panel() { return Scene().GetChatPanel(); }
    // The scene hides chat offline; these tests look at the panel itself.
    void ShowPanel() {
        Panel().Show(true);
        Step();
    }
};

TEST_F(ChatPanels, OfflineTheLineIsThePlayersOwnAndRefusedWordsAreRefused) {
    ShowPanel();
    // Nine characters, so the sent line must carry the name cut to Alexandr.
    Manager()._playerData._name = "Alexandra";
    ASSERT_TRUE(driver->Type(std::string(kChat) + "Content/InputLine/Input", "hello there"));
    ASSERT_TRUE(Click(std::string(kChat) + "Content/InputLine/SendBt"));
    ASSERT_FALSE(Panel().GetLines().empty());
    EXPECT_EQ(Panel().GetLines().back(), "Alexandr:hello there");
    EXPECT_TRUE(driver->IsTextShown("Alexandr:hello there"));

    // The packaged words, spelled with spaces or in capitals, are refused.
    const std::string refused = TeskLang::Translate(TeskSid::WordNotAllow);
    for (const std::string text : {"s h i t", "BullShit", "ค ว ย"}) {
        Scene().SendChatMsg(text);
        EXPECT_EQ(Panel().GetLines().back(), refused) << text;
    }
    // An empty word in the list refuses nothing; a listed word with a space
    // is found in a message written without it.
    Manager()._rudeWords = {"", "bad word"};
    Scene().SendChatMsg("fine");
    EXPECT_EQ(Panel().GetLines().back(), "Alexandr:fine");
    Scene().SendChatMsg("so BADWORD");
    EXPECT_EQ(Panel().GetLines().back(), refused);
}

TEST_F(ChatPanels, TheOldestLinesGoOnceTheLinesFillTheArea) {
    ShowPanel();
    for (int i = 0; i < 40; ++i) Panel().AddChatMsg("line " + std::to_string(i));
    Step();
    const auto lines = Panel().GetLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), 40u);
    EXPECT_EQ(lines.back(), "line 39");
    EXPECT_EQ(lines.front(), "line " + std::to_string(40 - lines.size()));
    // Bind takes a path below the canvas it is given, while the driver's paths start with Canvas/.
    auto* area =
        Bind<RectTransform>(Canvas(), "PlayUI/ChatPanel/Content/ScrollView/Viewport/Content/ChatMsgArea");
    auto* content = Bind<RectTransform>(Canvas(), "PlayUI/ChatPanel/Content/ScrollView/Viewport/Content");
    ASSERT_TRUE(area && content);
    EXPECT_LT(area->GetSizeDelta().y, content->GetRect().height);
    EXPECT_TRUE(driver->IsTextShown("line 39"));
}

TEST_F(ChatPanels, WhileChatIsOffNothingIsSentAndNoLineFromAPlayerShows) {
    ShowPanel();
    int sent = 0;
    Panel().onSend = [&](const std::string&) { ++sent; };
    Panel().SetTurnOn(false);
    auto* input = Bind<InputField>(Canvas(), "PlayUI/ChatPanel/Content/InputLine/Input");
    auto* send = Bind<Button>(Canvas(), "PlayUI/ChatPanel/Content/InputLine/SendBt");
    ASSERT_TRUE(input && send);
    EXPECT_FALSE(input->IsInteractable());
    EXPECT_FALSE(send->IsInteractable());
    // Sets the text and calls Send directly, past the disabled controls, so the panel itself has
    // to refuse.
    input->SetText("hello");
    Panel().Send();
    EXPECT_EQ(sent, 0);
    Panel().AddChatMsgFromCha("Bob", "hi");
    EXPECT_TRUE(Panel().GetLines().empty());
    Panel().SetTurnOn(true);
    // The refused text was kept, so it goes out now without being typed again; a send that
    // succeeds empties the input.
    Panel().Send();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(input->GetText(), "");
}

TEST_F(ChatPanels, TheChatDialogFlipsAndSavesTheSettingAndAsksOnce) {
    ChatDlg dlg;
    GameObject* root = engine->InstantiatePath("UI/Chat/ChatDlg", &Canvas());
    ASSERT_NE(root, nullptr);
    // The name keeps the paths below on this copy and off any chat dialog the scene has of its
    // own.
    root->SetName("TestChatDlg");
    dlg.Attach(*root);
    std::vector<bool> turnedOn;
    int asked = 0;
    ChatDlg::Actions actions;
    actions.onTurnOn = [&](bool isOn) { turnedOn.push_back(isOn); };
    actions.onReqChat = [&] { ++asked; };
    Manager()._settingsData._isChatTurnOn = true;
    dlg.Init(Manager()._settingsData, std::move(actions));
    const std::string base = "Canvas/TestChatDlg/Dialog/";
    dlg.Show(true);
    Step();
    EXPECT_EQ(driver->GetText(base + "TitlePanel/Title/Text"), TeskLang::Translate("SID_CHAT"));
    // The button names what a press will do, so it reads turn off while chat is on.
    EXPECT_EQ(driver->GetText(base + "ContentPanel/TurnOnBt/Text"), TeskLang::Translate("SID_TURN_OFF"));
    ASSERT_TRUE(Click(base + "ContentPanel/TurnOnBt"));
    EXPECT_FALSE(dlg.IsShown());
    EXPECT_EQ(turnedOn, std::vector<bool>{false});
    // The default is 1, so reading 0 shows that the press saved the setting.
    EXPECT_EQ(TeskPref::GetInt("isChatTurnOn", 1), 0);
    dlg.Show(true);
    Step();
    EXPECT_EQ(driver->GetText(base + "ContentPanel/TurnOnBt/Text"), TeskLang::Translate("SID_TURN_ON"));

    dlg.EnableReqChat(true);
    ASSERT_TRUE(Click(base + "ContentPanel/ReqChatBt"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(dlg.IsReqChatEnabled());
    dlg.Show(true);
    Step();
    driver->Click(base + "ContentPanel/ReqChatBt");
    EXPECT_EQ(asked, 1) << "a disabled button asks nothing";
}

// Has no SetUp to open the scene, because the test sets isTestMode in the config before it calls
// Open.
class ChatPanelKeys : public PlaySceneFixture {};

TEST_F(ChatPanelKeys, KeysTypedIntoTheChatAreNotDeveloperKeys) {
    config["isTestMode"] = 1;
    Open(ThaiChessPlayMode::Local);
    Scene().GetChatPanel().Show(true);
    Step();
    const std::string saveFile = Scene().GetSaveDir() + PlayScene::kSaveFileName;
    // Typing leaves the input focused, which is what keeps the key from the developer's handler.
    ASSERT_TRUE(driver->Type("Canvas/PlayUI/ChatPanel/Content/InputLine/Input", "1"));
    driver->PressKey(KeyCode::Alpha1);
    EXPECT_FALSE(std::filesystem::exists(saveFile));
    // Once the input has lost the focus the key is the developer's again.
    Scene().GetChatPanel().GetInput()->DeactivateInputField();
    Step();
    // The same key now writes the save file. This shows that the earlier check passed because of
    // the focus and not because developer keys were off.
    driver->PressKey(KeyCode::Alpha1);
    EXPECT_TRUE(std::filesystem::exists(saveFile));
}

class ViewerList : public ChatPanels {
protected:
    void Fill(size_t count) {
        viewers.clear();
        for (uint32_t id = 1; id <= count; ++id) {
            ClientRoomChaInfo viewer;
            viewer._id = 1000 + id;
            viewer._name = "Viewer " + std::to_string(id);
            viewer._type = RoomChaType::Viewer;
            viewer._stats = ChaStats{};
            // Viewer 1 gets 1001.75, which the row shows as 1001: the fraction is dropped, not
            // rounded.
            viewer._stats->_point = 1000.0 + id + 0.75;
            viewers[viewer._id] = viewer;
        }
    }
    void Build(bool isPlayer) {
        GameObject* root = engine->InstantiatePath("UI/Play/PlayRoomUi", &Canvas());
        ASSERT_NE(root, nullptr);
        root->SetName("TestRoomUi");
        ui.Attach(*root);
        PlayRoomUi::Actions actions;
        // Copied into the lambda, since the window can call it after Build has returned and its
        // argument is gone.
        actions.isShowKick = [isPlayer] { return isPlayer; };
        actions.onKick = [this](const ClientRoomChaInfo& viewer) { kicked.push_back(viewer._id); };
        ui.Init(viewers, std::move(actions));
        ui.Show(true);
        Step();
    }
    std::string Path(const std::string& rest) { return "Canvas/TestRoomUi/Dialog/ContentPanel/" + rest; }
    std::string Row(uint32_t id, const std::string& part) {
        return Path("RoomChaListView/Viewport/Content/" + std::to_string(id) + "/" + part);
    }
    // Asks for every viewer filled in, not just those of the current page, so a row left over from
    // another page would raise the count.
    size_t ShownRows() {
        size_t shown = 0;
        for (const auto& [id, viewer] : viewers) shown += driver->IsShown(Row(id, "NameTxt"));
        return shown;
    }
    float ContentHeight() {
        auto* content =
            Bind<RectTransform>(Canvas(), "TestRoomUi/Dialog/ContentPanel/RoomChaListView/Viewport/Content");
        // -1 stands for a missing object and can match no expected height.
        return content ? content->GetSizeDelta().y : -1.0f;
    }

    ClientRoomChaInfoDic viewers;
    PlayRoomUi ui;
    std::vector<uint32_t> kicked;
};

TEST_F(ViewerList, FortyFiveViewersAreShownTwentyTwentyAndFive) {
    Fill(45);
    Build(true);
    EXPECT_EQ(driver->GetText(Path("PagePanel/PageTxt")), "1");
    EXPECT_FALSE(driver->IsShown(Path("PagePanel/PrevBt")));
    EXPECT_EQ(ui.GetListView().GetCount(), 20u);
    // Each row takes 80 and the list a further 20: 1620 for 20 rows, 420 for 5, and 20 when the
    // page is empty.
    EXPECT_FLOAT_EQ(ContentHeight(), 20 * 80 + 20);
    EXPECT_EQ(driver->GetText(Row(1001, "NameTxt")), "Viewer 1");
    EXPECT_EQ(driver->GetText(Row(1001, "PointTxt")), "1001");
    ASSERT_TRUE(Click(Path("PagePanel/NextBt")));
    EXPECT_EQ(driver->GetText(Path("PagePanel/PageTxt")), "2");
    EXPECT_EQ(ui.GetListView().GetCount(), 20u);
    EXPECT_EQ(driver->GetText(Row(1021, "NameTxt")), "Viewer 21");
    ASSERT_TRUE(Click(Path("PagePanel/NextBt")));
    EXPECT_EQ(driver->GetText(Path("PagePanel/PageTxt")), "3");
    EXPECT_EQ(ui.GetListView().GetCount(), 5u);
    EXPECT_EQ(ShownRows(), 5u);
    EXPECT_FLOAT_EQ(ContentHeight(), 5 * 80 + 20);
    EXPECT_FALSE(driver->IsShown(Path("PagePanel/NextBt")));
    EXPECT_TRUE(driver->IsShown(Path("PagePanel/PrevBt")));
    ASSERT_TRUE(Click(Path("PagePanel/PrevBt")));
    EXPECT_EQ(driver->GetText(Path("PagePanel/PageTxt")), "2");
}

TEST_F(ViewerList, FortyViewersEndWithAnEmptyThirdPage) {
    Fill(40);
    Build(true);
    ASSERT_TRUE(Click(Path("PagePanel/NextBt")));
    ASSERT_TRUE(Click(Path("PagePanel/NextBt")));
    EXPECT_EQ(driver->GetText(Path("PagePanel/PageTxt")), "3");
    EXPECT_EQ(ui.GetPageCount(), 3);
    EXPECT_EQ(ui.GetListView().GetCount(), 0u);
    EXPECT_EQ(ShownRows(), 0u);
    EXPECT_FLOAT_EQ(ContentHeight(), 20);
}

TEST_F(ViewerList, APlayerKicksAViewerOnceAndAViewerSeesNoKickButton) {
    Fill(3);
    Build(true);
    ASSERT_TRUE(driver->IsShown(Row(1002, "KickBt")));
    ASSERT_TRUE(Click(Row(1002, "KickBt")));
    EXPECT_EQ(kicked, std::vector<uint32_t>{1002});
    RoomChaListItem* item = nullptr;
    // The row is still listed after the press: kicking reports the id and disables the button, and
    // the row goes when Remove is called.
    ASSERT_TRUE(ui.GetListView().GetItem(1002, item));
    driver->Click(Row(1002, "KickBt"));
    EXPECT_EQ(kicked, std::vector<uint32_t>{1002}) << "the pressed kick button is disabled";

    // Players only: the list and Add/Remove take viewers alone.
    ClientRoomChaInfo player;
    player._id = 77;
    player._name = "Bob";
    player._type = RoomChaType::Player;
    ui.Add(player, true);
    EXPECT_EQ(ui.GetListView().GetCount(), 3u);
    ui.Remove(viewers.at(1003));
    EXPECT_EQ(ui.GetListView().GetCount(), 2u);
}

TEST_F(ViewerList, AViewerSeesTheListWithoutKickButtons) {
    Fill(2);
    Build(false);
    EXPECT_TRUE(driver->IsShown(Row(1001, "NameTxt")));
    EXPECT_FALSE(driver->IsShown(Row(1001, "KickBt")));
    // Calls the handler directly, since the button is hidden; the refusal has to come from the
    // handler, so no id is recorded.
    ui.OnKick(viewers.at(1001));
    EXPECT_TRUE(kicked.empty());
}

}  // namespace
