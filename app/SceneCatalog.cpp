#include "app/SceneCatalog.h"

#include "app/testscene/TestScene.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/SceneLoader.h"

using namespace platform;

void SceneCatalog::RegisterScenes(Engine& engine) {
    engine.GetSceneLoader().RegisterScene(
        kTestScene, "Scene/Test", [](GameObject& controller) { controller.AddComponent<TestScene>(); });
}

void SceneCatalog::RegisterScriptActions(Engine& engine, ScriptRunner& runner) {
    TestScene::RegisterScriptActions(engine, runner);
}

std::vector<std::string> SceneCatalog::GetSceneNames() {
    return {kTestScene};
}
