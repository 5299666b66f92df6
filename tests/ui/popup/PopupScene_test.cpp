/*
 * Checks how popups live with scenes: loading a scene creates a controller whose Awake ensures the
 * bootstrap, and the popup manager then has a canvas and a block screen in that scene. The fixture
 * registers two scenes up front, and Load switches to one and runs a frame. The tests take the
 * manager from PopupManager::Instance() and never make one, because the bootstrap has to supply
 * it. Handles taken before a switch show which objects went with the old scene.
 */
#include <any>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/popup/TeskScreenClrFade.h"

using namespace platform;

namespace {

// A scene controller as the game's scenes have: it makes sure the bootstrap
// exists when it is created.
class SceneController : public Component {
protected:
    void Awake() override { ThaiChessInit::EnsureCreated(GetEngine()); }
};

class PopupSceneTest : public PopupFixture {
protected:
    PopupSceneTest() {
        // The path is built from the name, so Login is registered as Scene/Login. The callback
        // puts the controller on the object it is handed, which is what starts the bootstrap in
        // these scenes.
        for (const char* scene : {"Login", "Home"}) {
            engine.GetSceneLoader().RegisterScene(
                scene, std::string("Scene/") + scene,
                [](GameObject& controller) { controller.AddComponent<SceneController>(); });
        }
    }

    void Load(const char* scene) {
        ASSERT_TRUE(engine.GetSceneLoader().LoadScene(scene));
        headless.Step();
    }

    static std::vector<std::string> RootNames(const Scene& scene) {
        std::vector<std::string> names;
        for (GameObject* root : scene.GetRootObjects()) names.push_back(root->GetName());
        return names;
    }
};

TEST_F(PopupSceneTest, TheFirstSceneBootstrapsEverythingAndGetsItsHiddenBlockScreen) {
    Load("Login");
    // Comparing vectors also compares order, so this fixes the sequence of the persistent roots as
    // well as their presence.
    EXPECT_EQ(RootNames(engine.GetPersistentScene()),
              (std::vector<std::string>{"EventSystem", "ThaiChessInit", "TeskAppInit", "TeskMainThread",
                                        "AudioManager", "ImageManager", "PopupManager", "PoolManager"}));
    PopupManager* popups = PopupManager::Instance();
    ASSERT_NE(popups, nullptr);
    ASSERT_NE(popups->GetCanvas(), nullptr);
    // The manager outlives a scene, but its canvas has to belong to the active one.
    EXPECT_EQ(&popups->GetCanvas()->GetScene(), &engine.GetActiveScene());
    ASSERT_NE(popups->GetBlockScreen(), nullptr);
    EXPECT_FALSE(popups->GetBlockScreen()->IsShown());
    EXPECT_NE(engine.GetActiveScene().Find("Canvas/BlockScreen"), nullptr);
    // The three templates load from the packaged resources.
    for (ObjectRef<TeskUuiPopup> popup : {ObjectRef<TeskUuiPopup>(popups->ShowOkPopup("t", "d")),
                                          ObjectRef<TeskUuiPopup>(popups->ShowYesNoPopup("t", "d")),
                                          ObjectRef<TeskUuiPopup>(popups->ShowWaitPopup("t", "d"))}) {
        EXPECT_TRUE(popup);
        PopupManager::DestroyPopup(popup);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PopupSceneTest, EachSceneLoadGivesANewBlockScreenAndDropsTheOldOnes) {
    Load("Login");
    PopupManager& popups = *PopupManager::Instance();
    // These handles turn false once their object is destroyed, which a raw pointer could not show
    // after the load.
    ObjectRef<TeskUuiBlockScreen> first = popups.GetBlockScreen();
    ObjectRef<TeskUuiBlockScreen> extra = popups.CreateBlockScreen("Buying");
    ObjectRef<TeskScreenClrFade> fade = popups.ShowBlackFade({});
    ObjectRef<GameObject> firstCanvas = popups.GetCanvas();
    EXPECT_EQ(popups.GetExtraBlockScreenCount(), 1u);

    Load("Home");
    // The same manager survives the switch, so the reference taken above stays valid for the rest
    // of the test.
    EXPECT_EQ(PopupManager::Instance(), &popups);
    EXPECT_FALSE(first);
    EXPECT_FALSE(extra);
    EXPECT_FALSE(fade);
    EXPECT_FALSE(firstCanvas);
    EXPECT_EQ(popups.GetExtraBlockScreenCount(), 0u);
    ASSERT_NE(popups.GetBlockScreen(), nullptr);
    EXPECT_EQ(popups.GetBlockScreen()->GetGameObject().GetParent(), popups.GetCanvas());
    popups.ShowBlockScreen("Loading", false);
    EXPECT_TRUE(popups.GetBlockScreen()->IsShown());
    // Only one block screen per scene, however often the canvas is asked for.
    popups.ShowBlockScreen("Loading", true);
    int blockScreens = 0;
    const GameObject& canvas = *popups.GetCanvas();
    // Looks at the direct children of the canvas by name, so a second block screen made by either
    // call above would raise the count to 2.
    for (size_t i = 0; i < canvas.GetChildCount(); ++i) {
        blockScreens += canvas.GetChild(i).GetName() == TeskUuiBlockScreen::kObjectName ? 1 : 0;
    }
    EXPECT_EQ(blockScreens, 1);
}

}  // namespace
