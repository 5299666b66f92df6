#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Subscription.h"
#include "platform/engine/resource/TemplateCache.h"
#include "platform/engine/scene/SceneController.h"
#include "platform/engine/scene/SceneLoader.h"
#include "tests/platform/headless/EngineFixture.h"

using namespace platform;

namespace {

class SceneKitTest : public EngineFixture {
protected:
    // Outlive the engine (TearDown), whose controllers still unsubscribe.
    std::vector<std::string> journal;
    EngineEvent<int> event;
};

// Listens to an event for as long as it lives.
class Listener : public Component {
public:
    Listener(EngineEvent<int>& event, std::vector<int>& heard) {
        _subscriptions.Subscribe(event, [&heard](int value) { heard.push_back(value); });
    }

private:
    SubscriptionSet _subscriptions;
};

TEST_F(SceneKitTest, ASubscriptionEndsWhenItsOwnerIsDestroyed) {
    std::vector<int> heard;
    GameObject& object = GetEngine().CreateObject("Listener");
    object.AddComponent<Listener>(event, heard);
    Step();
    event.Invoke(1);
    EXPECT_EQ(event.Count(), 1u);
    object.Destroy();
    Step();
    EXPECT_EQ(event.Count(), 0u);
    event.Invoke(2);
    EXPECT_EQ(heard, std::vector<int>{1});
}

TEST_F(SceneKitTest, ASubscriptionWhoseEventOwnerIsGoneDoesNotTouchTheEvent) {
    GameObject& source = GetEngine().CreateObject("Source");
    Subscription subscription = Subscription::To(
        event, [](int) {}, source.GetLifeToken());
    EXPECT_TRUE(subscription.IsActive());
    source.Destroy();
    Step();
    // The owner is gone: ending the subscription must not call Remove
    // (the event would be dangling in real use). The handler stays here
    // because this event object outlived its nominal owner.
    subscription.Reset();
    EXPECT_EQ(event.Count(), 1u);
    EXPECT_FALSE(subscription.IsActive());
}

TEST_F(SceneKitTest, MovingASubscriptionKeepsOneRemoval) {
    Subscription first = Subscription::To(event, [](int) {});
    Subscription second = std::move(first);
    EXPECT_FALSE(first.IsActive());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_EQ(event.Count(), 1u);
    second = Subscription();
    EXPECT_EQ(event.Count(), 0u);
}

// A scene controller that records its life and reports settled after its
// first frame.
class DemoScene : public SceneController<DemoScene> {
public:
    static inline std::vector<std::string>* journal = nullptr;
    static inline EngineEvent<int>* event = nullptr;

protected:
    void OnSceneAwake() override {
        journal->push_back("awake");
        Subscribe(*event, [](int value) { journal->push_back("event " + std::to_string(value)); });
    }
    void OnSceneStart() override {
        journal->push_back("start");
        MarkSettled();
    }
    void OnSceneDestroy() override { journal->push_back("destroy"); }
};

TEST_F(SceneKitTest, TheSceneControllerIsOneInstanceWithTheSceneAndEndsItsSubscriptions) {
    DemoScene::journal = &journal;
    DemoScene::event = &event;
    // A scene without a layout file: only the controller object.
    GetEngine().GetSceneLoader().RegisterScene("Demo", "Scene/None",
                                               [](GameObject& c) { c.AddComponent<DemoScene>(); });
    GetEngine().GetSceneLoader().RegisterScene("Other", "Scene/None");
    ASSERT_TRUE(GetEngine().GetSceneLoader().LoadScene("Demo"));
    Step();
    ASSERT_NE(DemoScene::Instance(), nullptr);
    // Loaded and started in the frame of the load; Start marked it settled.
    EXPECT_TRUE(DemoScene::Instance()->IsSettled());

    // A second controller destroys itself and leaves the instance alone.
    ObjectRef<GameObject> second = &GetEngine().CreateObject("Second");
    second->AddComponent<DemoScene>();
    Step();
    EXPECT_EQ(second.Get(), nullptr);  // gone at the end of its first frame
    EXPECT_NE(DemoScene::Instance(), nullptr);

    event.Invoke(7);
    ASSERT_TRUE(GetEngine().GetSceneLoader().LoadScene("Other"));
    Step();
    EXPECT_EQ(DemoScene::Instance(), nullptr);
    event.Invoke(8);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "start", "event 7", "destroy"}));
    EXPECT_EQ(event.Count(), 0u);
}

TEST_F(SceneKitTest, RegisterSceneNeedsOneCall) {
    DemoScene::journal = &journal;
    DemoScene::event = &event;
    DemoScene::RegisterScene(GetEngine(), "Demo", "Scene/None");
    ASSERT_TRUE(GetEngine().GetSceneLoader().LoadScene("Demo"));
    Step();
    EXPECT_NE(DemoScene::Instance(), nullptr);
    EXPECT_EQ(journal.front(), "awake");
}

TEST_F(SceneKitTest, NestedTemplatesAreParsedOncePerPath) {
    // The cache answers from memory: a template file removed after its first
    // use still instantiates, and the outer template that uses it too.
    std::filesystem::create_directories(ResourcePath("UI"));
    std::ofstream(ResourcePath("UI/Row.json")) << R"({"name": "Row", "children": [{"name": "Cell"}]})";
    std::ofstream(ResourcePath("UI/Table.json"))
        << R"({"name": "Table", "children": [{"template": "UI/Row", "name": "First"},
                                             {"template": "UI/Row", "name": "Second"}]})";
    GameObject* first = GetEngine().InstantiatePath("UI/Table");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->Find("Second/Cell"), nullptr);
    EXPECT_EQ(GetEngine().GetTemplateCache().GetCount(), 2u);
    std::filesystem::remove(ResourcePath("UI/Row.json"));
    std::filesystem::remove(ResourcePath("UI/Table.json"));
    GameObject* second = GetEngine().InstantiatePath("UI/Table");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Find("First/Cell"), nullptr);
    EXPECT_TRUE(_errors.empty()) << _errors.front();
    // A path that never loaded is not kept and is reported each time.
    EXPECT_EQ(GetEngine().InstantiatePath("UI/Nowhere"), nullptr);
    EXPECT_EQ(GetEngine().GetTemplateCache().GetCount(), 2u);
}

}  // namespace
