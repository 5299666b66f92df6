/*
 * A single-instance scene controller that fills in the placeholder's texts and its logout button.
 * Awake claims the instance and makes sure the client manager exists, and Start relies on both.
 */
#include "app/homeplaceholder/HomePlaceholderScene.h"

#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/graphic/Text.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

void HomePlaceholderScene::Awake() {
    if (_instance && _instance != this) {
        // A second copy removes itself and leaves the first in place.
        GetGameObject().Destroy();
        return;
    }
    _instance = this;
    ThaiChessInit::EnsureCreated(GetEngine());
    ClientManager::EnsureCreated(GetEngine());
}

void HomePlaceholderScene::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the real one.
    if (_instance == this) _instance = nullptr;
}

void HomePlaceholderScene::Start() {
    if (_instance != this) return;
    if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
    GameObject* canvas = GetEngine().FindObject(PopupManager::kCanvasName);
    if (!canvas) return;
    // Dereferenced without a check because Awake has already created the manager.
    ClientManager& m = *ClientManager::Instance();
    Transform& tf = canvas->GetTransform();
    TeskUui::InitText(tf, "Title/Text", "SID_GAME_TITLE");
    if (Text* welcome = TeskUui::InitText(tf, "Panel/WelcomeTxt", "")) {
        welcome->SetText(TeskText::Format(TeskLang::Translate("SID_HOME_WELCOME"), m._playerData._name));
    }
    TeskUui::InitText(tf, "Panel/NoteTxt", "SID_HOME_SOON");
    TeskUui::InitButton(
        tf, "Panel/LogoutBt",
        [&m] {
            m.SendGameLogout();
            m.Logout();
            m.Reconnect();
        },
        "SID_LOGOUT");
    // Set last, so it stays false when there is no canvas to fill.
    _isShown = true;
}
