/*
 * Runs the object pool on a headless engine: a template goes in, an inactive game object comes
 * out, and a return makes that object available to the next spawn. Time is moved by stepping the
 * engine, which is how delayed returns fall due and sounds reach their end. Sounds go through the
 * same manager on pooled players. Reuse is shown by comparing object pointers, and the fixture's
 * single template is the key under which spawns, returns and pool look-ups meet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/json/TeskJson.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/EngineRandom.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/engine/scene/SceneLoader.h"
#include "tests/platform/headless/EngineFixture.h"
#include "tests/platform/headless/MediaFixtures.h"
#include "ui/pool/IPoolObject.h"
#include "ui/pool/PoolManager.h"

using namespace platform;

namespace {

// Keeps the template that the pool passes in, so a test can see that a spawned object was told
// where it belongs.
class Pooled : public Component, public IPoolObject {
public:
    std::shared_ptr<const Template> tpl;
    void SetPoolTemplate(const std::shared_ptr<const Template>& poolTemplate) override { tpl = poolTemplate; }
};

class PoolTest : public EngineFixture {
protected:
    // The base set-up runs first, since every later line needs the engine or its resource path.
    // The component type is registered before anything is spawned, because the template names it
    // only by the string "Pooled".
    void SetUp() override {
        EngineFixture::SetUp();
        media_fixtures::WriteFile(ResourcePath("Scene/Empty.json"), std::string(R"({"objects": []})"));
        // The scene is registered without the ".json" ending that the file on disk has.
        GetEngine().GetSceneLoader().RegisterScene("Empty", "Scene/Empty");
        GetEngine().GetComponentRegistry().Register<Pooled>("Pooled");
        _pool = &GetEngine().CreateObject("PoolManager").AddComponent<PoolManager>();
        _tpl = std::make_shared<Template>(
            "Spark", TeskJson::Parse(R"({"name": "Spark", "components": [{"type": "Pooled"}]})"));
    }

    PoolManager* _pool = nullptr;
    // Spawns and returns must pass this same template, as it selects the pool.
    std::shared_ptr<const Template> _tpl;
};

TEST_F(PoolTest, AReturnedObjectIsReused) {
    GameObject* spark = _pool->SpawnObject(_tpl);
    ASSERT_NE(spark, nullptr);
    // A spawned object is handed out inactive; the caller switches it on when it is ready.
    EXPECT_FALSE(spark->IsActiveSelf());
    EXPECT_EQ(spark->GetComponent<Pooled>()->tpl, _tpl);
    spark->SetActive(true);
    // The first object is still in use, so the pool has to supply a second one.
    GameObject* other = _pool->SpawnObject(_tpl);
    EXPECT_NE(other, spark);

    _pool->DeSpawnObject(_tpl, *spark);
    // The repeated return must change nothing. If it were counted, the pool would list the object
    // twice and hand it to two users.
    _pool->DeSpawnObject(_tpl, *spark);
    EXPECT_FALSE(spark->IsActiveSelf());
    EXPECT_EQ(_pool->GetObjectPool(_tpl)->GetAvailableCount(), 1u);
    EXPECT_EQ(_pool->SpawnObject(_tpl), spark);
    // The one available object went out on the line before, so this spawn must give a different
    // one.
    EXPECT_NE(_pool->SpawnObject(_tpl), spark);
    EXPECT_EQ(_pool->SpawnObject(nullptr), nullptr);
}

TEST_F(PoolTest, ADelayedReturnWaitsForTheGameTime) {
    GameObject* spark = _pool->SpawnObject(_tpl);
    spark->SetActive(true);
    _pool->DeSpawnObject(_tpl, *spark, 2.0f);
    // The steps add up to 1.9 s and then 2.1 s around the 2 s delay. Keeping off exactly 2 s
    // avoids depending on how sums of 0.1f round.
    _app->StepFor(1.9f, 0.1f);
    EXPECT_TRUE(spark->IsActiveSelf());
    _app->StepFor(0.2f, 0.1f);
    EXPECT_FALSE(spark->IsActiveSelf());
    EXPECT_EQ(_pool->GetPendingDeSpawnCount(), 0u);
    EXPECT_EQ(_pool->SpawnObject(_tpl), spark);
}

TEST_F(PoolTest, AnEarlierDelayedReturnDoesNotTakeBackTheObjectsNextUse) {
    GameObject* spark = _pool->SpawnObject(_tpl);
    spark->SetActive(true);
    _pool->DeSpawnObject(_tpl, *spark, 1.0f);
    // Returned early and handed out again before the delay is over.
    _pool->DeSpawnObject(_tpl, *spark);
    // The test only means something if the same object is in its second use, hence the assertion.
    ASSERT_EQ(_pool->SpawnObject(_tpl), spark);
    spark->SetActive(true);
    // 1.5 s is past the 1 s delay of the first use. The object must stay active, and the outdated
    // return must no longer be pending.
    _app->StepFor(1.5f, 0.1f);
    EXPECT_TRUE(spark->IsActiveSelf());
    EXPECT_EQ(_pool->GetObjectPool(_tpl)->GetUseCount(), 1u);
    EXPECT_EQ(_pool->GetPendingDeSpawnCount(), 0u);
}

TEST_F(PoolTest, AStoppedSoundsPlayerKeepsItsNextSoundToTheEnd) {
    const auto shortClip = std::make_shared<AudioClip>("Audio/Capture", 0.5f);
    GameObject* player = _pool->PlayAudio(shortClip, {}, false);
    ASSERT_NE(player, nullptr);
    _pool->StopAudio(*player);
    // The stopped player is reused for a loop while the first clip's 0.5 s would still be running.
    // Stepping 1 s passes that moment, so a leftover return from the first sound would switch the
    // loop off.
    GameObject* loop = _pool->PlayAudio(shortClip, {}, true);
    ASSERT_EQ(loop, player);
    _app->StepFor(1.0f, 0.1f);
    EXPECT_TRUE(loop->IsActiveSelf());
    EXPECT_TRUE(loop->GetComponent<AudioSource>()->IsPlaying());
}

TEST_F(PoolTest, ReturnsToAnUnknownTemplateAreIgnored) {
    GameObject& stray = GetEngine().CreateObject("stray");
    // Nothing was spawned from this template, so it has no pool. The return leaves the object
    // active and does not create a pool on the way.
    _pool->DeSpawnObject(_tpl, stray);
    EXPECT_TRUE(stray.IsActiveSelf());
    EXPECT_EQ(_pool->GetObjectPool(_tpl), nullptr);
}

TEST_F(PoolTest, ObjectsThatWentWithTheirSceneDropOutOfThePool) {
    GameObject* spark = _pool->SpawnObject(_tpl);
    _pool->DeSpawnObject(_tpl, *spark);
    // Takes the returned object out again and gives it a delayed return, so the scene change
    // happens while a return is pending.
    GameObject* used = _pool->SpawnObject(_tpl);
    _pool->DeSpawnObject(_tpl, *used, 1.0f);
    // The manager is still used after the load, so it has to outlive the scene that the pooled
    // object belonged to.
    GetEngine().GetSceneLoader().LoadScene("Empty");
    Step();
    _app->StepFor(1.5f, 0.1f);
    EXPECT_EQ(_pool->GetPendingDeSpawnCount(), 0u);
    GameObject* fresh = _pool->SpawnObject(_tpl);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&fresh->GetScene(), &GetEngine().GetActiveScene());
}

TEST_F(PoolTest, ClearDestroysEveryObjectOfThePool) {
    // References that turn false once their object is destroyed are needed here; plain pointers
    // could not be tested afterwards. One object is in use and the other available, so both kinds
    // are covered.
    ObjectRef<GameObject> a = _pool->SpawnObject(_tpl);
    ObjectRef<GameObject> b = _pool->SpawnObject(_tpl);
    _pool->DeSpawnObject(_tpl, *b);
    _pool->GetObjectPool(_tpl)->Clear();
    Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(PoolTest, PooledSoundsPlayWithVariedPitchAndGoBackAfterTheirClip) {
    // A fixed seed makes the random pitch and volume repeatable from run to run.
    GetEngine().GetRandom().SetSeed(7);
    const auto clip = std::make_shared<AudioClip>("Audio/Capture", 0.5f);
    EXPECT_EQ(_pool->PlayAudio(nullptr, {}, false), nullptr);
    GameObject* player = _pool->PlayAudio(clip, {1, 2, 3}, false);
    ASSERT_NE(player, nullptr);
    AudioSource* source = player->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(player->IsActiveSelf());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(player->GetTransform().GetPosition(), Vector3(1, 2, 3));
    EXPECT_GE(source->GetPitch(), 0.9f);
    EXPECT_LE(source->GetPitch(), 1.0f);
    EXPECT_GE(source->GetVolume(), 0.8f);
    EXPECT_LE(source->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(source->GetMinDistance(), 8.0f);
    // At the lowest pitch of 0.9 the 0.5 s clip takes about 0.56 s, so 0.6 s is enough for every
    // pitch in the range.
    _app->StepFor(0.6f, 0.1f);
    EXPECT_FALSE(player->IsActiveSelf());
    EXPECT_FALSE(source->IsPlaying());

    GameObject* loop = _pool->PlayAudio(clip, {}, true);
    EXPECT_EQ(loop, player);
    // Twice the clip's length goes by without a return: a looping player goes back only through
    // StopAudio.
    _app->StepFor(1.0f, 0.1f);
    EXPECT_TRUE(loop->GetComponent<AudioSource>()->IsPlaying());
    _pool->StopAudio(*loop);
    EXPECT_FALSE(loop->IsActiveSelf());
    EXPECT_FALSE(loop->GetComponent<AudioSource>()->IsPlaying());
}

}  // namespace
