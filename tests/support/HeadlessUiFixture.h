#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/TeskJson.h"
#include "platform/engine/resource/Template.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/testing/UiDriver.h"

// A headless engine on the packaged resources with a 1920 x 1080 screen and
// a driver that plays the UI. Engine errors are collected, not printed.
// Derived fixtures install what their tests need (the toolkit alone, or the
// whole presentation).
class HeadlessUiFixture : public ::testing::Test {
protected:
    explicit HeadlessUiFixture(RuntimePlatform platform = RuntimePlatform::LinuxPlayer)
        : _app(std::make_unique<platform::HeadlessEngine>(Options(platform))),
          headless(*_app),
          engine(headless.GetEngine()),
          driver(headless) {
        engine.SetErrorHandler([this](std::string_view message) { errors.emplace_back(message); });
        // Tests build templates strictly: an unknown key or a bad value is an error.
        engine.SetStrictTemplates(true);
    }

    void TearDown() override { _app.reset(); }

    static platform::HeadlessOptions Options(RuntimePlatform platform) {
        platform::HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        options.platform = platform;
        return options;
    }

    // Builds a template node given as JSON text.
    platform::GameObject& Build(const std::string& json, platform::GameObject* parent = nullptr) {
        platform::GameObject* root = engine.Instantiate(TeskJson::Parse(json), parent);
        EXPECT_NE(root, nullptr);
        return *root;
    }

    // A screen-wide canvas "Canvas" (scale 1) that pointers can hit.
    platform::GameObject& MakeCanvas() {
        return Build(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                         {"type": "GraphicRaycaster"}]})");
    }

    // Goes in TearDown, before the members of derived fixtures that its
    // components may still write into.
    std::unique_ptr<platform::HeadlessEngine> _app;
    platform::HeadlessEngine& headless;
    platform::Engine& engine;
    platform::UiDriver driver;
    std::vector<std::string> errors;
};
