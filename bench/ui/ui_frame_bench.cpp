// Cost of the UI toolkit in a frame: a lobby-sized canvas (a list of rows
// in a scroll view, each with texts and buttons, plus a panel of buttons)
// laid out, collected for drawing and hit by a pointer.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/json/TeskJson.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/Template.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/ui/UiToolkit.h"
#include "platform/ui/draw/UiDrawList.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/layout/LayoutRebuilder.h"

using namespace platform;

namespace {

constexpr const char* kRow =
    R"({"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [0, 80]},
    {"type": "Image"}], "children": [
  {"name": "NameTxt", "components": [{"type": "RectTransform", "stretch": true},
    {"type": "Text", "text": "Somchai Jaidee", "fontSize": 24, "raycastTarget": false}]},
  {"name": "PointTxt", "components": [{"type": "RectTransform", "sizeDelta": [120, 40]},
    {"type": "Text", "text": "1520", "fontSize": 24, "raycastTarget": false}]},
  {"name": "KickBt", "components": [{"type": "RectTransform", "sizeDelta": [120, 50]}, {"type": "Image"},
    {"type": "Button"}], "children": [{"name": "Text", "components": [{"type": "RectTransform", "stretch": true},
    {"type": "Text", "text": "Kick", "raycastTarget": false}]}]}]})";

class UiScene {
public:
    explicit UiScene(int rows) {
        UiToolkit::Install(_headless.GetEngine());
        Engine& engine = _headless.GetEngine();
        GameObject* canvas = engine.Instantiate(TeskJson::Parse(R"({"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1024, 576],
             "screenMatchMode": "Expand"}]})"));
        GameObject* view = engine.Instantiate(TeskJson::Parse(R"({"name": "List", "components": [
            {"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image"}, {"type": "ScrollRect"}],
            "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true},
              {"type": "RectMask2D"}], "children": [{"name": "Content", "components": [{"type": "RectTransform",
              "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]},
              {"type": "VerticalLayoutGroup", "childControlHeight": false, "childForceExpandHeight": false},
              {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]}]})"),
                                              canvas);
        GameObject* content = view->Find("Viewport/Content");
        const JsonNode row = TeskJson::Parse(kRow);
        for (int i = 0; i < rows; ++i) engine.Instantiate(row, content);
        _headless.Step();
    }

    Engine& GetEngine() { return _headless.GetEngine(); }
    HeadlessEngine& GetHeadless() { return _headless; }

private:
    HeadlessEngine _headless;
};

void BM_UiLayout(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) LayoutRebuilder::RebuildAll(scene.GetEngine());
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_UiLayout)->Arg(20)->Arg(100);

void BM_UiDrawList(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(UiDrawList::Collect(scene.GetEngine()));
}
BENCHMARK(BM_UiDrawList)->Arg(20)->Arg(100);

void BM_UiHitTest(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    EventSystem& events = EventSystem::Get(scene.GetEngine());
    for (auto _ : state) benchmark::DoNotOptimize(events.IsPointerOverControl({960, 540}));
}
BENCHMARK(BM_UiHitTest)->Arg(20)->Arg(100);

// A whole frame with a mouse over the list: event system, layout, draw list.
void BM_UiFrame(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    scene.GetHeadless().GetBackend().PointerMove({960, 540}, PointerDevice::Mouse);
    for (auto _ : state) {
        scene.GetHeadless().Step();
        benchmark::DoNotOptimize(UiDrawList::Collect(scene.GetEngine()));
    }
}
BENCHMARK(BM_UiFrame)->Arg(20)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
