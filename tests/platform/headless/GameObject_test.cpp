/*
 * Pins down the lifecycle, hierarchy and error rules of game objects. Many tests let
 * JournalComponents write into the fixture's journal, run frames with Step and compare the whole
 * list, which catches a wrong order as well as a surplus callback. Others query the object tree
 * directly, by path, by component type or by world placement. Start and the removal of destroyed
 * objects are deferred to a frame, so the same question can have different answers before and
 * after a Step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/GameObject.h"
#include "tests/platform/headless/EngineFixture.h"

using namespace platform;

namespace {

using Journal = std::vector<std::string>;

class GameObjectTest : public EngineFixture {
protected:
    Journal _journal;
};

// Throws in every update, so each frame it takes part in should yield one reported error.
class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("bad update"); }
};

// Creates a child with a journal component during its first update.
class Spawner : public Component {
public:
    explicit Spawner(Journal& journal) : _journal(&journal) {}

protected:
    void Update() override {
        // Without this guard each frame would create another object, and the journal would not
        // match after the second Step.
        if (_spawned) return;
        _spawned = true;
        // AddComponent runs Awake and OnEnable before it returns, so those two entries are written
        // from inside this update.
        GetEngine().CreateObject("spawned").AddComponent<JournalComponent>(*_journal, "spawned");
    }

private:
    Journal* _journal;
    bool _spawned = false;
};

TEST_F(GameObjectTest, AwakeAndOnEnableComeAtOnceStartBeforeTheFirstUpdate) {
    GameObject& object = GetEngine().CreateObject("a");
    object.AddComponent<JournalComponent>(_journal, "a");
    // No frame has run yet: both callbacks happened within AddComponent.
    EXPECT_EQ(_journal, (Journal{"a:Awake", "a:OnEnable"}));
    Step();
    Step();
    // Start comes once, ahead of the first Update; the second frame adds just another Update.
    EXPECT_EQ(_journal, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
}

TEST_F(GameObjectTest, AnObjectCreatedDuringUpdateStartsInTheNextFrame) {
    GetEngine().CreateObject("spawner").AddComponent<Spawner>(_journal);
    Step();
    // The frame that creates the component gives it neither Start nor Update; both follow in the
    // next one.
    EXPECT_EQ(_journal, (Journal{"spawned:Awake", "spawned:OnEnable"}));
    Step();
    EXPECT_EQ(_journal, (Journal{"spawned:Awake", "spawned:OnEnable", "spawned:Start", "spawned:Update"}));
}

TEST_F(GameObjectTest, InactiveObjectsWaitForAwakeAndGetNoUpdates) {
    GameObject& parent = GetEngine().CreateObject("parent");
    // Switched off before the child exists, so the child's component is added in an inactive
    // hierarchy.
    parent.SetActive(false);
    GameObject& child = GetEngine().CreateObject("child", &parent);
    auto& component = child.AddComponent<JournalComponent>(_journal, "child");
    // The child's own flag stays on; it is the parent that makes it inactive in the hierarchy.
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    Step();
    EXPECT_TRUE(_journal.empty());

    parent.SetActive(true);
    EXPECT_TRUE(child.IsActiveInHierarchy());
    Step();
    // Awake and OnEnable were postponed, not lost, and Start and Update follow in the same frame.
    EXPECT_EQ(_journal, (Journal{"child:Awake", "child:OnEnable", "child:Start", "child:Update"}));

    parent.SetActive(false);
    Step();
    EXPECT_EQ(_journal.back(), "child:OnDisable");
    // Still the one update from before, so the frame after the deactivation added none.
    EXPECT_EQ(component.updates, 1);
}

TEST_F(GameObjectTest, DisablingAComponentStopsItsUpdatesOnly) {
    GameObject& object = GetEngine().CreateObject("a");
    auto& first = object.AddComponent<JournalComponent>(_journal, "first");
    auto& second = object.AddComponent<JournalComponent>(_journal, "second");
    Step();
    // Both components sit on the same object, so the switch must act on the component alone: the
    // first stops at 1 update while the second reaches 2.
    first.SetEnabled(false);
    Step();
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(second.updates, 2);
    EXPECT_FALSE(first.IsActiveAndEnabled());
}

TEST_F(GameObjectTest, DestructionWaitsForTheEndOfTheFrame) {
    GameObject& parent = GetEngine().CreateObject("parent");
    GameObject& child = GetEngine().CreateObject("child", &parent);
    child.AddComponent<JournalComponent>(_journal, "child");
    // An ObjectRef turns false once its target is gone, whereas the plain references dangle. After
    // the Step below only these may be used.
    ObjectRef<GameObject> parentRef(parent);
    ObjectRef<GameObject> childRef(child);
    Step();
    _journal.clear();

    parent.Destroy();
    // Destroying the parent marks its children at once as well.
    EXPECT_TRUE(parent.IsDestroyed());
    EXPECT_TRUE(child.IsDestroyed());
    // Still there (and findable by reference) until the frame ends.
    EXPECT_TRUE(parentRef);
    // Lookups by path already skip a marked object, although it still exists.
    EXPECT_EQ(parent.Find("child"), nullptr);
    EXPECT_TRUE(_journal.empty());

    Step();
    // The callbacks run at the end of the frame, OnDisable before OnDestroy, and the marked
    // component gets no further Update.
    EXPECT_EQ(_journal, (Journal{"child:OnDisable", "child:OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(GetEngine().FindObject("parent"), nullptr);
}

TEST_F(GameObjectTest, DestroyingOneComponentKeepsTheObject) {
    GameObject& object = GetEngine().CreateObject("a");
    auto& component = object.AddComponent<JournalComponent>(_journal, "a");
    ObjectRef<JournalComponent> ref(component);
    Step();
    component.Destroy();
    // A marked component is hidden from GetComponent at once; its removal waits for the Step.
    EXPECT_EQ(object.GetComponent<JournalComponent>(), nullptr);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.GetComponentCount(), 0u);
    // Counting the entries also catches an OnDestroy that runs twice.
    EXPECT_EQ(std::count(_journal.begin(), _journal.end(), "a:OnDestroy"), 1);
}

TEST_F(GameObjectTest, FindFollowsSlashSeparatedPathsIncludingInactiveObjects) {
    GameObject& root = GetEngine().CreateObject("Dialog");
    GameObject& panel = GetEngine().CreateObject("ContentPanel", &root);
    GameObject& ok = GetEngine().CreateObject("OkBt", &panel);
    panel.SetActive(false);
    // A search from an object passes through inactive children, here the switched-off panel.
    EXPECT_EQ(root.Find("ContentPanel/OkBt"), &ok);
    EXPECT_EQ(root.GetTransform().Find("ContentPanel/OkBt"), &ok.GetTransform());
    // An empty path means the object itself.
    EXPECT_EQ(root.Find(""), &root);
    EXPECT_EQ(root.Find("ContentPanel/NoBt"), nullptr);
    // Each path segment matches direct children only, and OkBt is a grandchild of the root.
    EXPECT_EQ(root.Find("OkBt"), nullptr);
    // The engine-wide search sees active objects only.
    EXPECT_EQ(GetEngine().FindObject("OkBt"), nullptr);
    panel.SetActive(true);
    // The engine-wide search takes a bare name at a deeper level as well as a full path from a
    // root object.
    EXPECT_EQ(GetEngine().FindObject("OkBt"), &ok);
    EXPECT_EQ(GetEngine().FindObject("Dialog/ContentPanel/OkBt"), &ok);
}

TEST_F(GameObjectTest, ReparentingKeepsTheWorldPlacementAndRefusesCycles) {
    GameObject& a = GetEngine().CreateObject("a");
    a.GetTransform().SetPosition({1, 2, 3});
    a.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    a.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& b = GetEngine().CreateObject("b");
    b.GetTransform().SetPosition({5, 0, 0});

    ASSERT_TRUE(b.SetParent(&a));
    const Vector3 world = b.GetTransform().GetPosition();
    EXPECT_NEAR(world.x, 5, 1e-4);
    EXPECT_NEAR(world.y, 0, 1e-4);
    EXPECT_NEAR(world.z, 0, 1e-4);
    // Local position expressed in a's rotated, scaled space.
    const Vector3 local = b.GetTransform().GetLocalPosition();
    // In world space b lies (4, -2, -3) from a. Undoing the quarter turn about y gives (3, -2, 4),
    // and dividing by the scale of 2 gives (1.5, -1, 2).
    EXPECT_NEAR(local.x, 1.5, 1e-4);
    EXPECT_NEAR(local.z, 2.0, 1e-4);
    // b is already a child of a, so this would close a loop. The call returns false and leaves a
    // without a parent.
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_EQ(a.GetParent(), nullptr);
}

TEST_F(GameObjectTest, AThrowingCallbackIsReportedAndTheFrameGoesOn) {
    GetEngine().CreateObject("bad").AddComponent<Thrower>();
    auto& good = GetEngine().CreateObject("good").AddComponent<JournalComponent>(_journal, "good");
    Step();
    Step();
    EXPECT_EQ(good.updates, 2);
    // Two frames, two errors: the component is not switched off after its first exception, and the
    // other one still gets both updates.
    ASSERT_EQ(_errors.size(), 2u);
    // The report holds both the exception's text and the type name of the component that threw it.
    EXPECT_NE(_errors[0].find("bad update"), std::string::npos);
    EXPECT_NE(_errors[0].find("Thrower"), std::string::npos);
}

TEST_F(GameObjectTest, GetComponentInChildrenSkipsInactiveUnlessAsked) {
    GameObject& root = GetEngine().CreateObject("root");
    GameObject& hidden = GetEngine().CreateObject("hidden", &root);
    hidden.SetActive(false);
    auto& inHidden = hidden.AddComponent<JournalComponent>(_journal, "h");
    EXPECT_EQ(root.GetComponentInChildren<JournalComponent>(), nullptr);
    // Passing true also finds components whose object is inactive and which have not been woken up
    // yet.
    EXPECT_EQ(root.GetComponentInChildren<JournalComponent>(true), &inHidden);
    EXPECT_EQ(root.GetComponentsInChildren<JournalComponent>(true).size(), 1u);
}

TEST_F(GameObjectTest, PauseResumeAndQuitReachTheActiveComponents) {
    GetEngine().CreateObject("a").AddComponent<JournalComponent>(_journal, "a");
    Step();
    _journal.clear();
    // Takes effect in the next frame. Updates go on while paused, which is why an Update follows
    // Pause in the journal.
    Backend().Pause();
    Step();
    EXPECT_TRUE(GetEngine().GetApplication().IsPaused());
    Backend().Resume();
    // Resume and quit are handled in the same frame: Resume comes before its Update and Quit after
    // it.
    Backend().RequestQuit();
    Step();
    EXPECT_TRUE(GetEngine().HasQuit());
    EXPECT_EQ(_journal, (Journal{"a:Pause", "a:Update", "a:Resume", "a:Update", "a:Quit"}));
    // After quitting, a further Step adds nothing to the journal.
    Step();
    EXPECT_EQ(_journal.back(), "a:Quit");
}

}  // namespace
