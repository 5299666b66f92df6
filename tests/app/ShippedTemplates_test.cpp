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

    // Resource paths ("UI/Play/Clock") of every JSON file below the folder.
    static std::vector<std::string> Files(const std::string& folder) {
        const std::filesystem::path root = std::filesystem::path(THAICHESS_RESOURCES_DIR);
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
            paths.push_back(relative.replace_extension().generic_string());
        }
        return paths;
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
    for (const std::string& path : names) {
        // The style sheet is a table of properties, not an object tree.
        if (path == "UI/Styles") continue;
        SCOPED_TRACE(path);
        EXPECT_NE(GetEngine().InstantiatePath(path, &canvas), nullptr);
        app->StepPaced();
        EXPECT_TRUE(errors.empty()) << AllErrors();
        errors.clear();
    }
}

TEST_F(ShippedTemplatesTest, EverySceneLayoutBuildsInStrictMode) {
    const std::vector<std::string> names = Files("Scene");
    ASSERT_FALSE(names.empty());
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        const std::string sceneName = "Layout " + path;
        // The layout alone: controllers belong to their scene's own tests.
        GetEngine().GetSceneLoader().RegisterScene(sceneName, path);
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
