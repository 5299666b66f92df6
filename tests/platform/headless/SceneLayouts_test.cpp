#include <gtest/gtest.h>

#include <string>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/ui/UiToolkit.h"
#include "tests/platform/headless/EngineFixture.h"

using namespace platform;

namespace {

// The packaged scene layouts build without a complaint and hold what every
// scene relies on: a main camera and the object "Canvas". The UI toolkit is
// installed first, as the game does before it loads its first scene.
class SceneLayoutsTest : public EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        MakeEngine(options);
        UiToolkit::Install(GetEngine());
    }
};

TEST_P(SceneLayoutsTest, BuildsWithACameraAndACanvas) {
    const std::string name = GetParam();
    GetEngine().GetSceneLoader().RegisterScene(name, "Scene/" + name);
    ASSERT_TRUE(GetEngine().GetSceneLoader().LoadScene(name));
    Step();
    EXPECT_TRUE(_errors.empty()) << _errors.front();
    EXPECT_NE(GetEngine().FindObject("Canvas"), nullptr);
    ASSERT_NE(GetEngine().GetMainCamera(), nullptr);
    EXPECT_FLOAT_EQ(GetEngine().GetMainCamera()->GetFieldOfView(), 60.0f);
}

// The login and home layouts hold the game's UI, which needs the toolkit and
// the presentation components: the login tests build them with those.
INSTANTIATE_TEST_SUITE_P(Packaged, SceneLayoutsTest, ::testing::Values("Play"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
