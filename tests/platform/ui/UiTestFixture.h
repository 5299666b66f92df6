#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiToolkit.h"
#include "platform/ui/rect/RectTransform.h"

// A headless engine with the UI toolkit installed, a 1920 x 1080 screen and
// a driver that plays the UI. Engine errors are collected, not printed.
class UiTestFixture : public ::testing::Test {
protected:
    UiTestFixture()
        : _app(std::make_unique<HeadlessEngine>(Options())),
          headless(*_app),
          engine(headless.GetEngine()),
          driver(headless) {
        engine.SetErrorHandler([this](std::string_view message) { errors.emplace_back(message); });
        UiToolkit::Install(engine);
    }

    void TearDown() override { _app.reset(); }

    static HeadlessOptions Options() {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        return options;
    }

    // Builds a template node given as JSON text.
    GameObject& Build(const std::string& json, GameObject* parent = nullptr) {
        GameObject* root = engine.Instantiate(TeskJson::Parse(json), parent);
        EXPECT_NE(root, nullptr);
        return *root;
    }

    // A screen-wide canvas "Canvas" (scale 1) that pointers can hit.
    GameObject& MakeCanvas() {
        return Build(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                         {"type": "GraphicRaycaster"}]})");
    }

    RectTransform& RectOf(const std::string& path) {
        GameObject* object = engine.FindObject(path);
        EXPECT_NE(object, nullptr) << path;
        return EnsureRectTransform(*object);
    }

    // Goes in TearDown, before the members of derived fixtures that its
    // components may still write into.
    std::unique_ptr<HeadlessEngine> _app;
    HeadlessEngine& headless;
    Engine& engine;
    UiDriver driver;
    std::vector<std::string> errors;
};

// Rectangles compare with a little slack for float sums.
inline void ExpectRectNear(const Rect& actual, const Rect& expected, float eps = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.width, expected.width, eps);
    EXPECT_NEAR(actual.height, expected.height, eps);
}
