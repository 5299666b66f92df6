#pragma once

#include <string>

#include "home/scene/HomeScene.h"
#include "home/store/StoreUI.h"
#include "login/LoginFixture.h"
#include "platform/engine/object/GameObject.h"

// The home scene in the headless engine against the real servers, reached
// the way a player does: a Google sign-in through the simulator and a name.
class HomeFixture : public LoginFixture {
protected:
    static constexpr const char* kYes = "Canvas/PopupYesNo/Dialog/ContentPanel/YesBt";
    static constexpr const char* kNo = "Canvas/PopupYesNo/Dialog/ContentPanel/NoBt";
    static constexpr const char* kYesNoDesc = "Canvas/PopupYesNo/Dialog/ContentPanel/DescTxt";

    void SetUp() override {
        LoginFixture::SetUp();
        homeController = [](platform::GameObject& c) { c.AddComponent<HomeScene>(); };
    }

    // A new player on the loaded home scene.
    void SignInToHome(const std::string& name = "Somchai") {
        StartClient();
        ASSERT_TRUE(WaitLoginPanel());
        ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GgLoginBt")) << Ui().GetLastError();
        ASSERT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
        EnterName(name);
        ASSERT_TRUE(WaitHomeLoaded());
    }
    // The stored login brings the player back to the home scene.
    void RestartToHome() {
        StopClient();
        StartClient();
        ASSERT_TRUE(WaitHomeLoaded());
    }
    bool WaitHomeLoaded() {
        return PumpUntil(
            [&] {
                return M()._curScene == TCScene::Home && HomeScene::Instance() && Home().IsSettled() &&
                       !Ui().IsShown("Canvas/BlockScreen");
            },
            30000);
    }
    HomeScene& Home() { return *HomeScene::Instance(); }
    StoreUI& Store() { return *Home().GetStoreUI(); }

    // How many requests of that name this player's connections sent.
    int64_t Requests(const std::string& name) {
        auto node =
            TeskJson::TryParse(AdminGet("/admin/stats?userId=" + std::to_string(M()._loginData._userId)));
        if (!node) return -1;
        return TeskJson::GetLong((*node)["requests"], name, 0);
    }
    bool Grant(int coin, int gem, const std::string& items = "") {
        std::string body = R"({"userId":)" + std::to_string(M()._loginData._userId) + R"(,"coin":)" +
                           std::to_string(coin) + R"(,"gem":)" + std::to_string(gem);
        if (!items.empty()) body += R"(,"items":)" + items;
        body += "}";
        return !AdminPost("/admin/grant", body).empty();
    }
    std::string Text(const std::string& path) { return Ui().GetText(path).value_or("<none>"); }
    // Pumps a few frames (popups and lists settle).
    void Frames(int n = 5) {
        for (int i = 0; i < n; ++i) app->Step();
    }
    std::string StoreRow(const std::string& id) {
        return "Canvas/StoreUI/Dialog/ContentPanel/Grid/Viewport/Content/" + id;
    }
};
