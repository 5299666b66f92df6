// The lobby's panels as a scene holds them, entered at the play-online
// dialog's buttons without the dialog having been opened first (as a
// script's "lobby quick" / "lobby private" from the home scene does).
#include <gtest/gtest.h>

#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "home/lobby/LobbyService.h"
#include "home/lobby/LobbyUI.h"
#include "platform/engine/object/GameObject.h"
#include "support/CaseNames.h"
#include "support/HeadlessUiFixture.h"
#include "ui/bootstrap/PresentationSetup.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

namespace {

struct OnlineEntry {
    const char* name;
    void (*press)(LobbyUI&);
    ThaiChessPlayMode before;
    LobbyWait wait;
};

void PrintTo(const OnlineEntry& entry, std::ostream* out) {
    *out << entry.name;
}

class LobbyUITest : public HeadlessUiFixture, public ::testing::WithParamInterface<OnlineEntry> {
protected:
    LobbyUITest() {
        TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
        TeskLang::LoadLanguageResource("en");
        PresentationSetup::Install(engine);
        GameObject& canvas = MakeCanvas();
        engine.CreateObject("PopupManager").AddComponent<PopupManager>();
        // No server answers: the web service's answers are held back, so
        // the client neither logs in nor gives up with its failure popup.
        platform::HttpClient::Options http;
        http.post = [](std::function<void()>) {};
        ClientManager::Options options;
        options.http = std::make_shared<platform::HttpClient>(http);
        ClientManager::EnsureCreated(engine, options);
        ui = &LobbyUI::Attach(canvas);
    }
    void Frames(int count = 2) {
        for (int i = 0; i < count; ++i) headless.Step();
    }

    LobbyUI* ui = nullptr;
};

TEST_P(LobbyUITest, TheOnlineButtonsAskTheMasterWhateverModeCameBefore) {
    const OnlineEntry& entry = GetParam();
    ClientManager& manager = *ClientManager::Instance();
    manager._playMode = entry.before;
    entry.press(*ui);
    Frames();
    EXPECT_EQ(manager._playMode, ThaiChessPlayMode::Online);
    ASSERT_TRUE(driver.Click("Canvas/Lobby/PlaySettingsDlg/Dialog/ContentPanel/Buttons/PlayBt"))
        << driver.GetLastError();
    Frames();
    // Only a create-match request puts the lobby into these waits.
    EXPECT_EQ(LobbyService::Instance()->Model().Waiting(), entry.wait);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LobbyUITest,
    ::testing::Values(OnlineEntry{"quick match, nothing played yet", [](LobbyUI& ui) { ui.OnQuickMatch(); },
                                  ThaiChessPlayMode::None, LobbyWait::Match},
                      OnlineEntry{"quick match after a local game", [](LobbyUI& ui) { ui.OnQuickMatch(); },
                                  ThaiChessPlayMode::Local, LobbyWait::Match},
                      OnlineEntry{"private room, nothing played yet", [](LobbyUI& ui) { ui.OnPrivateRoom(); },
                                  ThaiChessPlayMode::None, LobbyWait::PrivateRoom}),
    LabelledBy([](const OnlineEntry& entry) { return std::string(entry.name); }));

}  // namespace
