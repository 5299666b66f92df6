/*
 * Checks how the scene loader swaps scenes between frames and in which order the steps of a swap
 * happen. The fixture writes two small JSON layouts into the resource folder and registers them as
 * Home and Play. The Home controller and the loader's loaded and unloaded events append to one
 * shared journal. A test asks for a scene, runs a frame with Step and compares the journal with
 * the expected order. LoadScene by itself replaces nothing, so the new scene can be examined only
 * after a Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "tests/platform/headless/EngineFixture.h"
#include "tests/platform/headless/MediaFixtures.h"

using namespace platform;

namespace {

using Journal = std::vector<std::string>;

// A controller that checks, when it wakes up, that the layout is there.
class Controller : public Component {
public:
    explicit Controller(Journal& journal) : _journal(&journal) {}

protected:
    // Looks the canvas up while waking, so the journal text itself shows whether the layout was
    // built before the controller was added.
    void Awake() override {
        _journal->push_back(GetEngine().FindObject("Canvas") ? "controller:Awake with Canvas"
                                                             : "controller:Awake without Canvas");
    }
    void OnDestroy() override { _journal->push_back("controller:OnDestroy"); }

private:
    // Not owned: it points at the fixture's journal, which the loader's event handlers write to as
    // well.
    Journal* _journal;
};

class SceneTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the lines below already use the engine and the
        // resource path.
        EngineFixture::SetUp();
        media_fixtures::WriteFile(ResourcePath("Scene/Home.json"), std::string(R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -2.4], "rotation": [76, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 60}]},
            {"name": "Canvas", "children": [{"name": "Panel"}]}
        ]})"));
        media_fixtures::WriteFile(ResourcePath("Scene/Play.json"), std::string(R"({"objects": [
            {"name": "Board", "components": [{"type": "BoxCollider", "size": [8, 0.1, 8]}]}
        ]})"));
        SceneLoader& loader = GetEngine().GetSceneLoader();
        loader.RegisterScene("Home", "Scene/Home", [this](GameObject& controller) {
            controller.AddComponent<Controller>(_journal);
        });
        loader.RegisterScene("Play", "Scene/Play");
        loader.OnSceneLoaded().Add([this](Scene& scene) { _journal.push_back("loaded:" + scene.GetName()); });
        loader.OnSceneUnloaded().Add(
            [this](Scene& scene) { _journal.push_back("unloaded:" + scene.GetName()); });
    }

    Journal _journal;
};

TEST_F(SceneTest, LoadingBuildsTheLayoutThenTheControllerAtTheNextFrame) {
    ASSERT_TRUE(GetEngine().GetSceneLoader().LoadScene("Home"));
    // The request is only noted here; the canvas appears when the next frame carries out the swap.
    EXPECT_EQ(GetEngine().FindObject("Canvas"), nullptr);
    Step();
    EXPECT_EQ(GetEngine().GetActiveScene().GetName(), "Home");
    // The first entry has no name after the colon because the scene that was active before the
    // first load has an empty name, and it is reported as unloaded too.
    EXPECT_EQ(_journal, (Journal{"unloaded:", "controller:Awake with Canvas", "loaded:Home"}));
    ASSERT_NE(GetEngine().FindObject("Canvas/Panel"), nullptr);
    ASSERT_NE(GetEngine().FindObject("HomeScene"), nullptr);
    Camera* camera = GetEngine().GetMainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->GetTransform().GetPosition().z, -2.4f, 1e-5);
    EXPECT_NEAR(camera->GetTransform().GetEulerAngles().x, 76.0f, 1e-3);
    EXPECT_TRUE(_errors.empty());
}

TEST_F(SceneTest, TheNextLoadDestroysTheSceneButKeepsPersistentObjects) {
    GetEngine().GetSceneLoader().LoadScene("Home");
    Step();
    GameObject& keeper = GetEngine().CreateObject("Keeper");
    GetEngine().CreateObject("Child", &keeper);
    keeper.DontDestroyOnLoad();
    // A reference that turns false once its object is destroyed; a plain pointer could not be
    // tested after the swap.
    ObjectRef<GameObject> canvas(GetEngine().FindObject("Canvas"));
    _journal.clear();

    GetEngine().GetSceneLoader().LoadScene("Play");
    Step();
    // The controller is destroyed before the unloaded event fires, so handlers of that event run
    // after the components' OnDestroy.
    EXPECT_EQ(_journal, (Journal{"controller:OnDestroy", "unloaded:Home", "loaded:Play"}));
    EXPECT_FALSE(canvas);
    EXPECT_EQ(GetEngine().FindObject("Canvas"), nullptr);
    EXPECT_EQ(GetEngine().FindObject("Keeper/Child"), GetEngine().GetPersistentScene().Find("Keeper/Child"));
    EXPECT_NE(GetEngine().FindObject("Keeper"), nullptr);
    EXPECT_EQ(&keeper.GetScene(), &GetEngine().GetPersistentScene());
    // The one collider left is the Board's box from the Play layout.
    EXPECT_EQ(GetEngine().GetPhysics().GetColliderCount(), 1u);
}

TEST_F(SceneTest, UnknownScenesAndMissingLayoutsAreReported) {
    // An unregistered name fails at once, while a registered one is accepted and its missing
    // layout is reported only when the frame runs. The scene still becomes active then, which
    // gives one error from each case.
    EXPECT_FALSE(GetEngine().GetSceneLoader().LoadScene("Nowhere"));
    GetEngine().GetSceneLoader().RegisterScene("Broken", "Scene/Broken");
    ASSERT_TRUE(GetEngine().GetSceneLoader().LoadScene("Broken"));
    Step();
    EXPECT_EQ(GetEngine().GetActiveScene().GetName(), "Broken");
    ASSERT_EQ(_errors.size(), 2u);
    EXPECT_NE(_errors[0].find("Nowhere"), std::string::npos);
    EXPECT_NE(_errors[1].find("Scene/Broken"), std::string::npos);
}

TEST_F(SceneTest, ObjectsDestroyedDuringAFrameGoBeforeTheSceneIsReplaced) {
    GetEngine().GetSceneLoader().LoadScene("Home");
    Step();
    GameObject* canvas = GetEngine().FindObject("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The destroyed canvas and the reload meet in the same frame. The canvas found afterwards must
    // be the new one, so the pending destruction may not reach into the new scene.
    canvas->Destroy();
    GetEngine().GetSceneLoader().LoadScene("Home");
    Step();
    EXPECT_NE(GetEngine().FindObject("Canvas"), nullptr);
    EXPECT_TRUE(_errors.empty());
}

}  // namespace
