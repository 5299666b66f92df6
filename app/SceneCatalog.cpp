#include "app/SceneCatalog.h"

#include "app/SettleReporter.h"
#include "app/testscene/TestScene.h"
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
    bool IsSettled() const override {
        const PlayScene* scene = PlayScene::Instance();
        return scene && scene->IsLoadFin();
    }
};

}  // namespace

void SceneCatalog::RegisterScenes(Engine& engine, const PlaySceneOptions& playOptions) {
    engine.GetSceneLoader().RegisterScene(
        kTestScene, "Scene/Test", [](GameObject& controller) { controller.AddComponent<TestScene>(); });
    engine.GetSceneLoader().RegisterScene(kPlayScene, "Scene/Play", [playOptions](GameObject& controller) {
        controller.AddComponent<PlayScene>(playOptions);
        controller.AddComponent<PlaySceneSettle>();
    });
}

void SceneCatalog::RegisterScriptActions(Engine& engine, ScriptRunner& runner) {
    TestScene::RegisterScriptActions(engine, runner);
}

std::vector<std::string> SceneCatalog::GetSceneNames() {
    return {kTestScene, kPlayScene};
}
