/*
 * Ties each scene name to its layout and to the code that puts the controllers on it. Registration
 * only stores these builders, which run later when a scene is loaded. The play and home scenes get
 * a second component that reports settling, which GameApp polls to know when a picture or a script
 * may start.
 */
#include "app/SceneCatalog.h"

#include "app/SceneSettle.h"
#include "app/SettleReporter.h"
#include "app/ads/AdvertScriptActions.h"
#include "app/friends/FriendsScriptActions.h"
#include "app/lobbyentry/LobbyScriptActions.h"
#include "app/testscene/TestScene.h"
#include "home/scene/HomeScene.h"
#include "login/LoginScene.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/SceneLoader.h"
#include "play/scene/PlayScene.h"

using namespace platform;

namespace {

// Screenshots of the play scene wait until its fade is over and its first
// turn has started.
class PlaySceneSettle : public Component, public SettleReporter {
public:
    // A scene whose instance does not exist yet counts as not settled.
    bool IsSettled() const override {
        const PlayScene* scene = PlayScene::Instance();
        return scene && scene->IsLoadFin();
    }
};

}  // namespace

void SceneCatalog::RegisterScenes(Engine& engine, const PlaySceneOptions& playOptions) {
    SceneLoader& loader = engine.GetSceneLoader();
    TestScene::RegisterScene(engine, kTestScene, "Scene/Test");
    // The options are captured by value because the builder runs after this function has returned.
    loader.RegisterScene(kPlayScene, "Scene/Play", [playOptions](GameObject& controller) {
        controller.AddComponent<PlayScene>(playOptions);
        controller.AddComponent<PlaySceneSettle>();
    });
    LoginScene::RegisterScene(engine, kLoginScene, "Scene/Login");
    loader.RegisterScene(kHomeScene, "Scene/Home", [](GameObject& controller) {
        controller.AddComponent<HomeScene>();
        // The instance is looked up on every call, so no pointer to an old scene is kept.
        controller.AddComponent<SceneSettle>([] {
            const HomeScene* scene = HomeScene::Instance();
            return scene && scene->IsSettled();
        });
    });
}

void SceneCatalog::RegisterScriptActions(Engine& engine, ScriptRunner& runner) {
    TestScene::RegisterScriptActions(engine, runner);
    AdvertScriptActions::Register(runner);
    FriendsScriptActions::Register(engine, runner);
    LobbyScriptActions::Register(engine, runner);
}

std::vector<std::string> SceneCatalog::GetSceneNames() {
    // Kept by hand: a scene registered above must be added here too, or messages won't list it.
    return {kLoginScene, kHomeScene, kPlayScene, kTestScene};
}
