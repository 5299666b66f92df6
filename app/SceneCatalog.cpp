#include "app/SceneCatalog.h"

#include "app/testscene/TestScene.h"
#include "platform/engine/core/Engine.h"

void SceneCatalog::RegisterScenes(Engine& engine) {
    engine.GetSceneLoader().RegisterScene(
        kTestScene, "Scene/Test", [](GameObject& controller) { controller.AddComponent<TestScene>(); });
}

std::vector<std::string> SceneCatalog::GetSceneNames() {
    return {kTestScene};
}
