#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/StyleSheet.h"
#include "platform/engine/scene/SceneLoader.h"
#include "support/TestTempDir.h"
#include "ui/bootstrap/PresentationSetup.h"

using namespace platform;

namespace {

// Every template under resources/UI and every scene layout under
// resources/Scene builds in strict mode without a single report: no unknown
// key, no malformed value, no reference that does not resolve.
class ShippedTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        options.persistentDataPath = _dataDir.Path().string();
        app = std::make_unique<GameApp>(options);
        // What the scenes' controllers install when they start.
        PresentationSetup::Install(GetEngine());
        GetEngine().SetStrictTemplates(true);
        GetEngine().SetErrorHandler([this](std::string_view message) { errors.emplace_back(message); });
        TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
        TeskLang::LoadLanguageResource("en");
    }
    void TearDown() override { app.reset(); }

    Engine& GetEngine() { return app->GetEngine(); }

    static std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(THAICHESS_RESOURCES_DIR) + "/" + folder)) {
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        }
        return names;
    }

    std::string AllErrors() const {
        std::string all;
        for (const std::string& error : errors) all += error + "\n";
        return all;
    }

    TestTempDir _dataDir;
    std::unique_ptr<GameApp> app;
    std::vector<std::string> errors;
};

TEST_F(ShippedTemplatesTest, EveryUiTemplateBuildsInStrictMode) {
    const std::vector<std::string> names = Files("UI");
    ASSERT_FALSE(names.empty());
    GameObject& canvas = GetEngine().CreateObject("Canvas");
    for (const std::string& name : names) {
        // The style sheet is a table of properties, not an object tree.
        if (name == "Styles") continue;
        SCOPED_TRACE(name);
        EXPECT_NE(GetEngine().InstantiatePath("UI/" + name, &canvas), nullptr);
        app->StepPaced();
        EXPECT_TRUE(errors.empty()) << AllErrors();
        errors.clear();
    }
}

TEST_F(ShippedTemplatesTest, EverySceneLayoutBuildsInStrictMode) {
    const std::vector<std::string> names = Files("Scene");
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string sceneName = "Layout" + name;
        // The layout alone: controllers belong to their scene's own tests.
        GetEngine().GetSceneLoader().RegisterScene(sceneName, "Scene/" + name);
        ASSERT_TRUE(GetEngine().GetSceneLoader().LoadScene(sceneName));
        app->StepPaced();
        app->StepPaced();
        EXPECT_TRUE(errors.empty()) << AllErrors();
        errors.clear();
    }
}

TEST_F(ShippedTemplatesTest, TheStyleSheetLoads) {
    EXPECT_TRUE(GetEngine().GetStyles().Has("Popup.Title"));
    EXPECT_TRUE(errors.empty()) << AllErrors();
}

}  // namespace
