// Cost of the UI toolkit in a frame: a lobby-sized canvas (a list of rows
// in a scroll view, each with texts and buttons, plus a panel of buttons)
// laid out, collected for drawing and hit by a pointer; a 200-row ListView
// frame after one row changed; instantiating a nested popup against the
// same tree written flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/Template.h"
#include "platform/engine/resource/TemplateCache.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/ui/UiToolkit.h"
#include "platform/ui/draw/UiDrawList.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/list/ListView.h"
#include "ui/bootstrap/PresentationSetup.h"

using namespace platform;

namespace {

// One list row, used by both scenes: UiScene instantiates it directly and ListScene registers it
// as a row template. ListScene's binder finds "NameTxt" and "PointTxt" by name, so renaming them
// here breaks it. The texts are no raycast targets, which leaves the row's image and the button to
// take the hits.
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

// A canvas with a scroll view whose content holds `rows` copies of kRow, built once per benchmark
// and then left unchanged, so that the loops measure a settled tree.
class UiScene {
public:
    explicit UiScene(int rows) {
        // The toolkit goes in before the first Instantiate, because the JSON below names its
        // component types.
        UiToolkit::Install(_headless.GetEngine());
        Engine& engine = _headless.GetEngine();
        GameObject* canvas = engine.Instantiate(TeskJson::Parse(R"({"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1024, 576],
             "screenMatchMode": "Expand"}]})"));
        // The content hangs from the top edge of the viewport (pivot y = 1) and grows downwards.
        // The layout group leaves row heights alone, so each keeps its 80 units, and the fitter
        // takes the preferred height: 20 rows need at least 1600 units in a view 400 high, so most
        // of them lie outside the mask.
        GameObject* view = engine.Instantiate(TeskJson::Parse(R"({"name": "List", "components": [
            {"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image"}, {"type": "ScrollRect"}],
            "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true},
              {"type": "RectMask2D"}], "children": [{"name": "Content", "components": [{"type": "RectTransform",
              "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]},
              {"type": "VerticalLayoutGroup", "childControlHeight": false, "childForceExpandHeight": false},
              {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]}]})"),
                                              canvas);
        GameObject* content = view->Find("Viewport/Content");
        // Parsed once and reused, as every row is built from the same node.
        const JsonNode row = TeskJson::Parse(kRow);
        for (int i = 0; i < rows; ++i) engine.Instantiate(row, content);
        // One frame runs here so that the work of a first frame is not charged to the timed loops.
        _headless.Step();
    }

    Engine& GetEngine() { return _headless.GetEngine(); }
    HeadlessEngine& GetHeadless() { return _headless; }

private:
    HeadlessEngine _headless;
};

void BM_UiLayout(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    // Nothing changes between iterations, so this is the cost of RebuildAll over a tree that is
    // already laid out, not of reacting to a change.
    for (auto _ : state) LayoutRebuilder::RebuildAll(scene.GetEngine());
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_UiLayout)->Arg(20)->Arg(100);

void BM_UiDrawList(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    // DoNotOptimize makes the result count as used; without it the compiler could drop work whose
    // outcome nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(UiDrawList::Collect(scene.GetEngine()));
}
BENCHMARK(BM_UiDrawList)->Arg(20)->Arg(100);

void BM_UiHitTest(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    EventSystem& events = EventSystem::Get(scene.GetEngine());
    // A bare query at the point where the frame benchmarks put their mouse; no pointer event is
    // sent and no frame is stepped.
    for (auto _ : state) benchmark::DoNotOptimize(events.IsPointerOverControl({960, 540}));
}
BENCHMARK(BM_UiHitTest)->Arg(20)->Arg(100);

// A whole frame with a mouse over the list: event system, layout, draw list.
void BM_UiFrame(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    // Sent once before the loop: the mouse then rests at this point, so the frames measure
    // hovering rather than movement.
    scene.GetHeadless().GetBackend().PointerMove({960, 540}, PointerDevice::Mouse);
    for (auto _ : state) {
        scene.GetHeadless().Step();
        benchmark::DoNotOptimize(UiDrawList::Collect(scene.GetEngine()));
    }
}
BENCHMARK(BM_UiFrame)->Arg(20)->Arg(100);

// A store-like list: 200 rows bound through a ListView in a scroll view.
class ListScene {
public:
    static constexpr int kRows = 200;

    // Builds the list in the order its parts depend on each other: toolkit, row template, tree,
    // binder, items, and then one frame before anything is timed.
    ListScene() {
        Engine& engine = _headless.GetEngine();
        UiToolkit::Install(engine);
        // Must be in the cache under this very name before the ListView has to make rows, since
        // its "rowTemplate" refers to it.
        engine.GetTemplateCache().Add("Bench/Row", TeskJson::Parse(kRow));
        GameObject* canvas = engine.Instantiate(TeskJson::Parse(R"({"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}]})"));
        // Unlike UiScene's, this content has neither a layout group nor a size fitter; the
        // ListView is the only component that manages its rows.
        GameObject* view = engine.Instantiate(TeskJson::Parse(R"({"name": "Store", "components": [
            {"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image"}, {"type": "ScrollRect"}],
            "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true},
              {"type": "RectMask2D"}], "children": [{"name": "Content", "components": [{"type": "RectTransform",
              "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]},
              {"type": "ListView", "rowTemplate": "Bench/Row", "spacing": 4}]}]}]})"),
                                              canvas);
        // A plain pointer into the engine's tree, which `_headless` keeps; it must not be used
        // after the list object is destroyed.
        _list = view->Find("Viewport/Content")->GetComponent<ListView>();
        std::vector<std::string> ids;
        for (int i = 0; i < kRows; ++i) {
            ids.push_back("offer-" + std::to_string(i));
            _points[ids.back()] = 1000 + i;
        }
        // The binder looks the points up each time it is called, which is how a change made by
        // ChangeOne reaches the row. It captures `this`, so a scene must stay where it was built.
        // It is set before SetItems so that rows made for the items can be filled.
        _list->SetBinder([this](GameObject& row, const std::string& id) {
            row.Find("NameTxt")->GetComponent<Text>()->SetText(id);
            row.Find("PointTxt")->GetComponent<Text>()->SetText(std::to_string(_points[id]));
        });
        _list->SetItems(ids);
        _headless.Step();
    }

    Engine& GetEngine() { return _headless.GetEngine(); }
    HeadlessEngine& GetHeadless() { return _headless; }
    // One item changed: its row is bound again.
    void ChangeOne(int frame) {
        // Walks through the items in turn: frame 0 changes offer-0, frame 199 offer-199 and frame
        // 200 offer-0 again. So the changed row is sometimes in view and sometimes scrolled out of
        // it. `frame` must not be negative, or the id would match no item.
        const std::string id = "offer-" + std::to_string(frame % kRows);
        // Raised before Refresh, because the binder reads the new value from here.
        ++_points[id];
        _list->Refresh(id);
    }

private:
    HeadlessEngine _headless;
    ListView* _list = nullptr;
    std::map<std::string, int> _points;
};

// A frame of the 200-row list after one row changed: rebinding, the frame
// (event system with a mouse over the list, layout), the draw list and a
// hit test.
void BM_UiListFrame(benchmark::State& state) {
    ListScene scene;
    EventSystem& events = EventSystem::Get(scene.GetEngine());
    scene.GetHeadless().GetBackend().PointerMove({960, 540}, PointerDevice::Mouse);
    int frame = 0;
    for (auto _ : state) {
        // The order matters: the rebound row has to pass through the frame before the draw list
        // and the hit test look at the tree.
        scene.ChangeOne(frame++);
        scene.GetHeadless().Step();
        benchmark::DoNotOptimize(UiDrawList::Collect(scene.GetEngine()));
        benchmark::DoNotOptimize(events.IsPointerOverControl({960, 540}));
    }
    state.SetLabel("200 rows, one rebound");
}
BENCHMARK(BM_UiListFrame)->Unit(benchmark::kMicrosecond);

// The template at `path` with every "template" it uses written out in
// place (overrides applied), so that it builds the same tree in one piece.
JsonNode Flatten(Engine& engine, const JsonNode& node);

// Lays `node` over `base` in place. Components merge by type, children are added, overrides are
// merged into the descendants they name, and any other member replaces the one in `base`. It
// recurses through Flatten for children and through itself for overrides.
void MergeInto(Engine& engine, JsonNode& base, const JsonNode& node) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        // Flatten has already put that template's content into `base`; copying the reference as
        // well would leave the result nested.
        if (key == "template") continue;
        if (key == "components") {
            JsonNode& components = base["components"];
            // Indexing a missing member creates it as null, so it is made an array before entries
            // are added.
            if (!components.is_array()) components = JsonNode::array();
            for (const JsonNode& entry : it.value()) {
                // The type is the only key for matching, so every entry needs a "type", and an
                // object should carry each type once: a second entry of the same type would merge
                // into the first.
                auto same = std::find_if(components.begin(), components.end(),
                                         [&](const JsonNode& c) { return c["type"] == entry["type"]; });
                if (same == components.end()) {
                    components.push_back(entry);
                } else {
                    // Merges member by member, one level deep. A base Text with text "Kick" and
                    // fontSize 24 under an entry that only says text "OK" ends with "OK" and 24;
                    // an array such as sizeDelta is replaced whole.
                    for (auto member = entry.begin(); member != entry.end(); ++member)
                        (*same)[member.key()] = member.value();
                }
            }
        } else if (key == "children") {
            JsonNode& children = base["children"];
            if (!children.is_array()) children = JsonNode::array();
            // Added after the children that came from the template. Each is flattened first, since
            // a child may itself name a template.
            for (const JsonNode& child : it.value()) children.push_back(Flatten(engine, child));
        } else if (key == "overrides") {
            for (auto target = it.value().begin(); target != it.value().end(); ++target) {
                JsonNode* current = &base;
                std::string path = target.key();
                // Goes down one level per path segment. "Frame/YesBt" first gives name "Frame"
                // with "YesBt" left, then name "YesBt" with nothing left, which ends the loop. An
                // empty key skips the loop, so the override applies to `base` itself.
                while (!path.empty()) {
                    const size_t slash = path.find('/');
                    const std::string name = path.substr(0, slash);
                    path = slash == std::string::npos ? "" : path.substr(slash + 1);
                    for (JsonNode& child : (*current)["children"]) {
                        if (child["name"] == name) {
                            current = &child;
                            break;
                        }
                    }
                }
                // An override has the form of a node, so the same rules serve it, merging
                // components by type included.
                MergeInto(engine, *current, target.value());
            }
        } else {
            base[key] = it.value();
        }
    }
}

// Resolves the template chain from the innermost base outwards: the base is flattened first and
// the node's own members are laid over it, so the node wins. Templates must not refer back to
// themselves, or the recursion would not end.
JsonNode Flatten(Engine& engine, const JsonNode& node) {
    JsonNode result = JsonNode::object();
    if (const JsonNode* base = TeskJson::Find(node, "template")) {
        result = Flatten(engine, engine.GetTemplateCache().Get(base->get<std::string>())->GetRoot());
    }
    MergeInto(engine, result, node);
    return result;
}

// Instantiating the yes/no popup (a frame template, its variant and two
// nested buttons) against the same tree written out flat.
class PopupScene {
public:
    PopupScene() {
        Engine& engine = _headless.GetEngine();
        PresentationSetup::Install(engine);
        _canvas = engine.Instantiate(TeskJson::Parse(R"({"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}]})"));
        // Done once, outside the timing, and it also asks the cache for the popup, so loading that
        // template is not left to the first timed iteration of either benchmark.
        _flat = Flatten(engine, engine.GetTemplateCache().Get("UI/PopupYesNo")->GetRoot());
    }
    Engine& GetEngine() { return _headless.GetEngine(); }
    HeadlessEngine& GetHeadless() { return _headless; }
    GameObject* GetCanvas() { return _canvas; }
    const JsonNode& GetFlat() const { return _flat; }

private:
    // Static because it runs in the initialiser of `_headless`, before the other members exist.
    // The engine needs the resource path at construction, as the popup templates come from there.
    static HeadlessOptions Options() {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        return options;
    }
    HeadlessEngine _headless{Options()};
    GameObject* _canvas = nullptr;
    JsonNode _flat;
};

void BM_InstantiatePopupNested(benchmark::State& state) {
    PopupScene scene;
    for (auto _ : state) {
        GameObject* popup = scene.GetEngine().InstantiatePath("UI/PopupYesNo", scene.GetCanvas());
        // Destroying the popup and the frame after it run with the timer stopped, so only
        // instantiation counts and popups do not pile up under the canvas.
        state.PauseTiming();
        popup->Destroy();
        scene.GetHeadless().Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePopupNested)->Unit(benchmark::kMicrosecond);

void BM_InstantiatePopupFlat(benchmark::State& state) {
    PopupScene scene;
    for (auto _ : state) {
        // Same canvas, same clean-up and the same tree as the nested benchmark, so the difference
        // between the two figures is the price of resolving nested templates.
        GameObject* popup = scene.GetEngine().Instantiate(scene.GetFlat(), scene.GetCanvas());
        state.PauseTiming();
        popup->Destroy();
        scene.GetHeadless().Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePopupFlat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
