/*
 * Checks what follows the screen size, on a headless engine whose backend can be resized: the
 * canvas notifier, the main camera's viewport and a background's scale. A test builds its objects,
 * Resize sets a new size and runs a frame, and the test then reads the outcome. The window manager
 * and the background each end up with a ScreenChangeNotifier, whose resize event is also tested by
 * itself. Two tests stand apart and cover the release of a replaced sprite and the frame counter.
 * Messages from the engine's error handler collect in the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "framework/json/TeskJson.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/resource/Template.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Outline.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/CanvasScaler.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/bootstrap/PresentationSetup.h"
#include "ui/helpers/TeskFpsCounter.h"
#include "ui/resource/TeskUImage.h"
#include "ui/window/ScreenChangeNotifier.h"
#include "ui/window/TeskAutoScaleBg.h"
#include "ui/window/TeskCamera.h"
#include "ui/window/WindowManager.h"

using namespace platform;

namespace {

class ScreenTest : public ::testing::Test {
protected:
    // The order of the members matters: _app is declared first, so the engine exists before the
    // two references are bound to it. The errors list is ready before the handler that writes into
    // it is set.
    ScreenTest()
        : _app(std::make_unique<HeadlessEngine>(Options())), headless(*_app), engine(headless.GetEngine()) {
        // The message is only a view, so emplace_back makes a string of its own from it.
        engine.SetErrorHandler([this](std::string_view message) { errors.emplace_back(message); });
        PresentationSetup::Install(engine);
    }

    void TearDown() override { _app.reset(); }

    // Static, because it is called to build _app, the first member, before the others exist.
    static HeadlessOptions Options() {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        return options;
    }

    // With Expand the canvas never gets smaller than 1024 x 576 units. A 16:9 screen gives exactly
    // that size, while 1024 x 768 pixels give 1024 x 768 units, because the smaller of the two
    // scale factors, 1, is used.
    GameObject& MakeCanvas() {
        return *engine.Instantiate(
            TeskJson::Parse(R"({"name": "Canvas", "components": [{"type": "RectTransform"},
            {"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
             "referenceResolution": [1024, 576], "screenMatchMode": "Expand"}]})"));
    }

    Camera& MakeMainCamera() {
        GameObject& object = engine.CreateObject("Main Camera");
        object.SetTag(Camera::kMainCameraTag);
        return object.AddComponent<Camera>();
    }

    // Runs one frame after setting the size, so callers can check the outcome straight away.
    void Resize(int width, int height) {
        headless.GetBackend().SetScreenSize(width, height);
        headless.Step();
    }

    // Goes in TearDown, before the members of derived fixtures that its
    // components may still write into.
    std::unique_ptr<HeadlessEngine> _app;
    HeadlessEngine& headless;
    Engine& engine;
    std::vector<std::string> errors;
};

TEST_F(ScreenTest, TheNotifierReportsEachChangeOfTheCanvasSizeOnce) {
    GameObject& canvas = MakeCanvas();
    ScreenChangeNotifier* notifier = ScreenChangeNotifier::Create(engine, &canvas);
    ASSERT_NE(notifier, nullptr);
    EXPECT_TRUE(notifier->IsInit());
    EXPECT_EQ(notifier->GetGameObject().GetParent(), &canvas);
    const RectTransform& rect = *notifier->GetComponent<RectTransform>();
    // Anchors from (0, 0) to (1, 1) with no size delta stretch the notifier over its parent, so
    // its own rect changes whenever the canvas does.
    EXPECT_EQ(rect.GetAnchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect.GetAnchorMax(), Vector2(1, 1));
    EXPECT_EQ(rect.GetSizeDelta(), Vector2(0, 0));
    int resizes = 0;
    notifier->_onWindowResize.Add([&] { ++resizes; });
    headless.StepFrames(3);
    // The size found at the start is not reported as a change.
    EXPECT_EQ(resizes, 0);
    Resize(1024, 768);
    // The canvas is now 768 units high, which counts once; the frames that follow at the same size
    // add nothing.
    EXPECT_EQ(resizes, 1);
    headless.StepFrames(3);
    EXPECT_EQ(resizes, 1);
    // The same shape at another size is no change of the canvas (1024 x 576 units).
    Resize(1280, 720);
    Resize(2048, 1152);
    // 1280 x 720 takes the canvas from 768 back to 576 units in height and counts once. 2048 x
    // 1152 only doubles the scale factor, so the total is 2 and not 3.
    EXPECT_EQ(resizes, 2);

    // A second notifier goes at once; the first stays the instance.
    GameObject& second = engine.CreateObject("Second", &canvas);
    second.AddComponent<ScreenChangeNotifier>();
    // The duplicate takes its whole object with it, not just the component, and does so without
    // waiting for a step.
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_EQ(ScreenChangeNotifier::Instance(), notifier);
}

TEST_F(ScreenTest, WindowManagerLetterboxesTheMainCameraOnEveryResize) {
    GameObject& canvas = MakeCanvas();
    Camera& camera = MakeMainCamera();
    // Made after the canvas and the camera and given neither, so the manager has to find both by
    // itself.
    engine.CreateObject("WindowManager").AddComponent<WindowManager>();
    headless.Step();
    WindowManager& manager = *WindowManager::Instance();
    ASSERT_EQ(manager.GetCanvas(), &canvas);
    ASSERT_NE(manager.GetScreenChangeNotifier(), nullptr);
    EXPECT_EQ(manager.GetScreenChangeNotifier()->GetGameObject().GetParent(), &canvas);
    EXPECT_TRUE(camera.GetRect().ApproxEquals({0, 0, 1, 1}));

    // Viewports are fractions of the screen that hold a 16:9 picture. At 1024 x 768 the picture is
    // 576 pixels high: 576 / 768 = 0.75, which leaves 0.125 above and below. At 2333 x 1000 it is
    // about 1778 pixels wide, or 0.762 of the screen, with about 0.119 on each side.
    const struct {
        int width, height;
        Rect viewport;
    } cases[] = {
        {1024, 768, {0, 0.125f, 1, 0.75f}},            // 4:3: bars above and below
        {2333, 1000, {0.1190319f, 0, 0.7619362f, 1}},  // 21:9: bars left and right
        {1920, 1080, {0, 0, 1, 1}},
    };
    // The cases run on the same camera, so the last one also shows that the bars disappear when
    // the screen is 16:9 again.
    for (const auto& c : cases) {
        Resize(c.width, c.height);
        EXPECT_TRUE(camera.GetRect().ApproxEquals(c.viewport, 1e-4f))
            << c.width << "x" << c.height << ": " << camera.GetRect().x << " " << camera.GetRect().y << " "
            << camera.GetRect().width << " " << camera.GetRect().height;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTest, WindowManagerFollowsEachLoadedSceneCanvas) {
    engine.GetSceneLoader().RegisterScene("Home", "Scene/Home");
    engine.GetSceneLoader().RegisterScene("Login", "Scene/Login");
    engine.CreateObject("WindowManager").AddComponent<WindowManager>();
    engine.GetSceneLoader().LoadScene("Home");
    headless.Step();
    // This reference is used across the later loads, so the manager has to outlive the scenes. Its
    // notifier hangs below the scene's canvas and goes with it, which is why that is held by a
    // handle.
    WindowManager& manager = *WindowManager::Instance();
    ObjectRef<ScreenChangeNotifier> homeNotifier = manager.GetScreenChangeNotifier();
    ASSERT_TRUE(homeNotifier);
    EXPECT_EQ(homeNotifier->GetGameObject().GetParent(), manager.GetCanvas());
    EXPECT_EQ(manager.GetCanvas()->GetName(), "Canvas");

    engine.GetSceneLoader().LoadScene("Login");
    headless.Step();
    EXPECT_FALSE(homeNotifier);
    ASSERT_NE(manager.GetScreenChangeNotifier(), nullptr);
    EXPECT_EQ(&manager.GetCanvas()->GetScene(), &engine.GetActiveScene());
    // The new scene's camera is fitted at once.
    headless.GetBackend().SetScreenSize(1024, 768);
    engine.GetSceneLoader().LoadScene("Home");
    // The new size and the new scene share this one step, so the viewport must be right without a
    // later resize.
    headless.Step();
    EXPECT_TRUE(engine.GetMainCamera()->GetRect().ApproxEquals({0, 0.125f, 1, 0.75f}, 1e-4f));
}

TEST_F(ScreenTest, BackgroundAlwaysCoversTheView) {
    Camera& camera = MakeMainCamera();
    GameObject& background = engine.CreateObject("Bg");
    // The depth of 10 is the distance used for the frustum height below, and the 16 to 9 scale
    // sets the aspect ratio the background has to keep.
    background.GetTransform().SetLocalPosition({0, 0, 10});
    background.GetTransform().SetLocalScale({16, 9, 2});
    background.AddComponent<TeskAutoScaleBg>();
    headless.Step();
    // No notifier existed: the background made one.
    ASSERT_NE(ScreenChangeNotifier::Instance(), nullptr);
    EXPECT_EQ(ScreenChangeNotifier::Instance()->GetGameObject().GetName(), "ScreenChangeNotifier");
    EXPECT_NEAR(background.GetComponent<TeskAutoScaleBg>()->GetAspectRatio(), 16.0f / 9.0f, 1e-5f);

    // The height the camera sees at the background's distance; a y scale of h just fills the view
    // from top to bottom.
    const float h = TeskCamera::GetFrustumHeight(camera.GetFieldOfView(), 10.0f);
    // The scale keeps 16:9 and still covers both directions. At 1024 x 768 the view is about 1.33
    // h wide, less than the 1.78 h the background has at height h. At 2560 x 1080 the view is
    // about 2.37 h wide, so the width is set to that and the height grows to about 1.33 h.
    const struct {
        int width, height;
        float scaleX, scaleY;
    } cases[] = {
        {1920, 1080, h * 16 / 9, h},                              // same shape
        {1024, 768, h * 16 / 9, h},                               // narrower screen: the height decides
        {2560, 1080, h * 2560 / 1080, h * 2560 / 1080 * 9 / 16},  // wider screen: the width decides
    };
    for (const auto& c : cases) {
        Resize(c.width, c.height);
        const Vector3 scale = background.GetTransform().GetLocalScale();
        EXPECT_NEAR(scale.x, c.scaleX, 1e-3f) << c.width;
        EXPECT_NEAR(scale.y, c.scaleY, 1e-3f) << c.width;
        // Only x and y are fitted; the depth scale keeps its starting value.
        EXPECT_FLOAT_EQ(scale.z, 2.0f);
    }
    // Gone backgrounds are no longer told.
    background.Destroy();
    headless.Step();
    // The background has to take its handler off the event when it goes, or the resize below would
    // call into a destroyed component.
    EXPECT_EQ(ScreenChangeNotifier::Instance()->_onWindowResize.Count(), 0u);
    Resize(1920, 1080);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTest, ReplacingASpriteLetsGoOfTheOldOne) {
    GameObject& object = engine.CreateObject("Captcha");
    Image& image = object.AddComponent<Image>();
    auto texture = std::make_shared<Texture>("captcha", 120, 40);
    auto first = std::make_shared<Sprite>("first", texture, Rect(0, 0, 120, 40), Vector2(0.5f, 0.5f));
    // A weak pointer does not keep the sprite alive, and the move below gives up the test's own
    // share, so the watch expires once the image lets go.
    std::weak_ptr<Sprite> firstWatch = first;
    TeskUImage::ReplaceImageSprite(image, std::move(first));
    auto second = Sprite::Create(texture, {0.5f, 0.5f});
    TeskUImage::ReplaceImageSprite(image, second);
    EXPECT_TRUE(firstWatch.expired());
    EXPECT_EQ(image.GetSprite(), second);
}

TEST_F(ScreenTest, FrameCounterShowsTheFramesOfEachSecond) {
    TeskFpsCounter& counter = TeskFpsCounter::Create(engine);
    GameObject* canvas = engine.FindObject("FpsCanvas");
    ASSERT_NE(canvas, nullptr);
    const CanvasScaler* scaler = canvas->GetComponent<CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->GetScaleMode(), CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->GetReferenceResolution(), Vector2(1024, 576));
    EXPECT_EQ(scaler->GetScreenMatchMode(), ScreenMatchMode::Expand);
    EXPECT_FLOAT_EQ(scaler->GetReferencePixelsPerUnit(), 100);
    EXPECT_EQ(canvas->GetComponent<GraphicRaycaster>(), nullptr);  // taps go through it
    const RectTransform& rect = *counter.GetComponent<RectTransform>();
    // Anchors and pivot at (0, 0) tie the text to the bottom left corner of the canvas, whatever
    // the screen size.
    EXPECT_EQ(rect.GetAnchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect.GetAnchorMax(), Vector2(0, 0));
    EXPECT_EQ(rect.GetPivot(), Vector2(0, 0));
    EXPECT_EQ(rect.GetSizeDelta(), Vector2(100, 30));
    const Text& text = *counter.GetComponent<Text>();
    EXPECT_EQ(text.GetFontSize(), 20);
    EXPECT_EQ(text.GetColor(), Color::Black());
    EXPECT_EQ(counter.GetComponent<Outline>()->GetEffectColor(), Color::White());
    // Nothing is shown until a first second has been counted; there is no estimate from part of
    // one.
    EXPECT_EQ(text.GetText(), "");

    // Frames 30 ms apart: the first second ends with the frame at 1.02 s,
    // which still counts (34 frames); the next holds 1.05 s to 2.01 s (33).
    headless.StepFrames(33, 0.03f);
    EXPECT_EQ(text.GetText(), "");
    headless.Step(0.03f);
    EXPECT_EQ(text.GetText(), "34 FPS");
    // These frames bring the clock from 1.02 s to 1.98 s, still short of the next report, so the
    // old number stays until the frame at 2.01 s.
    headless.StepFrames(32, 0.03f);
    EXPECT_EQ(text.GetText(), "34 FPS");
    headless.Step(0.03f);
    EXPECT_EQ(text.GetText(), "33 FPS");
    // Then ten frames a second: 2.11 s to 3.01 s.
    headless.StepFrames(10, 0.1f);
    // The tenth frame is the one that completes the second; after nine the clock would stand at
    // 2.91 s and the text would still say 33.
    EXPECT_EQ(text.GetText(), "10 FPS");
    EXPECT_EQ(counter.GetCurrentFps(), 10);
    // The point lies near the corner where the counter is drawn, so the text must not count as a
    // control under the pointer.
    EXPECT_FALSE(EventSystem::Get(engine).IsPointerOverControl({20, 10}));
}

}  // namespace
