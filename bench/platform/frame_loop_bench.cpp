#include <benchmark/benchmark.h>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/ModelRenderer.h"
#include "platform/engine/time/GameTime.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/tween/TweenManager.h"
#include "platform/headless/HeadlessEngine.h"

using namespace platform;

namespace {

// A component that does a little work every frame, as scene components do.
class Spinner : public Component {
protected:
    void Update() override {
        Transform& tf = GetTransform();
        tf.SetLocalRotation(
            Quaternion::AngleAxis(GetEngine().GetTime().GetDeltaTime() * 30.0f, Vector3::Up()) *
            tf.GetLocalRotation());
    }
};

// One frame of a scene of `objects` objects, each with a spinner, a box
// collider and a model, a tenth of them with a running tween and a pending
// delayed action: the loop's own cost, without rendering.
void BM_FrameLoop(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    HeadlessEngine app;
    Engine& engine = app.GetEngine();
    GameObject& root = engine.CreateObject("Board");
    for (int i = 0; i < objects; ++i) {
        GameObject& object = engine.CreateObject("Piece" + std::to_string(i), &root);
        object.GetTransform().SetLocalPosition({static_cast<float>(i % 8), 0, static_cast<float>(i / 8)});
        object.AddComponent<Spinner>();
        object.AddComponent<BoxCollider>();
        object.AddComponent<ModelRenderer>();
    }
    app.Step();
    int frame = 0;
    for (auto _ : state) {
        // Keep tweens and delayed actions running at a steady count.
        if (frame++ % 30 == 0) {
            for (int i = 0; i < objects; i += 10) {
                GameObject& piece = root.GetChild(static_cast<size_t>(i));
                engine.GetTweens().Jump(piece.GetTransform(), piece.GetTransform().GetPosition(), 1.0f, 1,
                                        0.5f);
                piece.GetComponent<Spinner>()->Invoke(0.4f, [] {});
            }
        }
        app.Step();
    }
    state.SetItemsProcessed(state.iterations() * objects);
}

BENCHMARK(BM_FrameLoop)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
