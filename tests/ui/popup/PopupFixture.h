#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/event/EventSystem.h"
#include "ui/bootstrap/PresentationSetup.h"
#include "ui/popup/PopupManager.h"

// A headless engine with the packaged resources and the English table, the
// presentation installed, and a screen-wide "Canvas" (scale 1 on 1920 x
// 1080) that pointers can hit.
class PopupFixture : public ::testing::Test {
protected:
    explicit PopupFixture(RuntimePlatform platform = RuntimePlatform::LinuxPlayer)
        : _app(std::make_unique<HeadlessEngine>(Options(platform))),
          headless(*_app),
          engine(headless.GetEngine()),
          driver(headless) {
        engine.SetErrorHandler([this](std::string_view message) { errors.emplace_back(message); });
        TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
        TeskLang::LoadLanguageResource("en");
        PresentationSetup::Install(engine);
    }

    void TearDown() override { _app.reset(); }

    static HeadlessOptions Options(RuntimePlatform platform) {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        options.platform = platform;
        return options;
    }

    GameObject& Build(const std::string& json, GameObject* parent = nullptr) {
        GameObject* root = engine.Instantiate(TeskJson::Parse(json), parent);
        EXPECT_NE(root, nullptr);
        return *root;
    }

    GameObject& MakeCanvas() {
        return Build(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                         {"type": "GraphicRaycaster"}]})");
    }

    PopupManager& MakePopupManager() {
        return engine.CreateObject("PopupManager").AddComponent<PopupManager>();
    }

    EventSystem& Events() { return EventSystem::Get(engine); }

    // Goes in TearDown, before the members of derived fixtures that its
    // components may still write into.
    std::unique_ptr<HeadlessEngine> _app;
    HeadlessEngine& headless;
    Engine& engine;
    UiDriver driver;
    std::vector<std::string> errors;
};
