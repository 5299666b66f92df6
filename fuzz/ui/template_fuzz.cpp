// The template builder on any JSON, with every component type the game's
// templates and scene layouts can name: the input is one object node (or a
// scene layout's "objects" array). The tree is built under a canvas, lives
// for two frames of the headless engine (awake, start, update, layout) and
// is destroyed; problems are reported through the engine's error handler,
// never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/Template.h"
#include "platform/headless/HeadlessEngine.h"
#include "ui/bootstrap/PresentationSetup.h"

using namespace platform;

namespace {

struct TemplateWorld {
    std::unique_ptr<HeadlessEngine> app;
    GameObject* canvas = nullptr;

    TemplateWorld() {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        app = std::make_unique<HeadlessEngine>(options);
        Engine& engine = app->GetEngine();
        engine.SetErrorHandler([](std::string_view) {});
        PresentationSetup::Install(engine);
        canvas = engine.Instantiate(TeskJson::Parse(R"({"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}]})"));
        app->Step();
    }

    static TemplateWorld& Get() {
        static TemplateWorld world;
        return world;
    }

    void BuildAndDestroy(const JsonNode& node) {
        Engine& engine = app->GetEngine();
        GameObject* root = engine.Instantiate(node, canvas);
        app->StepFrames(2);
        if (root) root->Destroy();
        app->Step();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto node = TeskJson::TryParse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!node) return 0;
    TemplateWorld& world = TemplateWorld::Get();
    const JsonNode* objects = TeskJson::Find(*node, "objects");
    if (objects && objects->is_array()) {
        for (const JsonNode& object : *objects) world.BuildAndDestroy(object);
    } else {
        world.BuildAndDestroy(*node);
    }
    return 0;
}
