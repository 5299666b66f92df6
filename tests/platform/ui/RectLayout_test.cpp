/*
 * Checks the rectangle arithmetic of RectTransform and the scale factors of CanvasScaler against
 * numbers worked out by hand. The rectangle tests place children in a parent of known size and
 * compare canvas, local and screen values. The last test joins both parts: a root canvas measures
 * the screen size divided by its scale factor.
 */
#include "UiTestFixture.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/CanvasScaler.h"

using namespace platform;

namespace {

// Anchors and pivot are fractions of the parent and of the rectangle itself. The size is the
// anchor span times the parent's size, plus sizeDelta; expected holds x, y, width and height.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;  // inside a parent at (100, 50) of 400 x 200
};

class RectLayoutTest : public UiTestFixture {
protected:
    // A 400 x 200 rectangle with its bottom-left corner at `corner`.
    GameObject& MakeParent(const Vector2& corner) {
        // With anchors and pivot at zero and no parent object, the anchored position is the
        // bottom-left corner itself.
        GameObject& parent = engine.CreateObject("Parent");
        RectTransform& rect = parent.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({400, 200});
        rect.SetAnchoredPosition(corner);
        return parent;
    }
};

TEST_F(RectLayoutTest, ComputesRectanglesFromAnchorsPivotSizeAndPosition) {
    // In "stretched with margins" the width is 400 - 20 = 380, and the centred pivot splits the 20
    // evenly, so x is 100 + 10 = 110. In "top-right" the pivot starts at the parent's corner (500,
    // 250), moves by (-5, -5) to (495, 245), and taking off the full 50 x 20 gives (445, 225).
    const RectCase cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, 0}, {250, 130, 100, 40}},
        {"moved centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 40},
         {10, -20},
         {260, 110, 100, 40}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {110, 55, 380, 190}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 30}, {0, 0}, {100, 50, 100, 30}},
        {"top-right, pivot at top-right", {1, 1}, {1, 1}, {1, 1}, {50, 20}, {-5, -5}, {445, 225, 50, 20}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, 0}, {100, 190, 400, 60}},
    };
    GameObject& parent = MakeParent({100, 50});
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child per case keeps values set by one case out of the next.
        GameObject& child = engine.CreateObject("Child", &parent);
        RectTransform& rect = child.AddComponent<RectTransform>();
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition(c.anchoredPosition);
        ExpectRectNear(rect.GetCanvasRect(), c.expected);
        EXPECT_NEAR(rect.GetRect().width, c.expected.width, 0.01f);
        // GetRect is measured from the pivot, so the centred box of width 100 starts at x = -50
        // wherever its parent lies.
        EXPECT_NEAR(rect.GetRect().x, -c.pivot.x * c.expected.width, 0.01f);
    }
}

TEST_F(RectLayoutTest, LocalPositionIsThePivotRelativeToTheParentsPivot) {
    MakeCanvas();
    GameObject& box = Build(R"({"name": "Box", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100], "anchoredPosition": [10, 20]}]})",
                            engine.FindObject("Canvas"));
    RectTransform& rect = EnsureRectTransform(box);
    // The canvas pivot is its centre (960, 540).
    EXPECT_NEAR(rect.GetLocalPosition().x, 10 - 960, 0.01f);
    EXPECT_NEAR(rect.GetLocalPosition().y, 20 - 540, 0.01f);
    // The anchors stay put, so a shift of the local position shifts the anchored position equally:
    // (10, 20) becomes (15, 13).
    rect.SetLocalPosition(rect.GetLocalPosition() + Vector2(5, -7));
    EXPECT_NEAR(rect.GetAnchoredPosition().x, 15, 0.01f);
    EXPECT_NEAR(rect.GetAnchoredPosition().y, 13, 0.01f);
}

TEST_F(RectLayoutTest, OffsetsMoveOneCornerOnly) {
    GameObject& parent = MakeParent({0, 0});
    RectTransform& rect = engine.CreateObject("Child", &parent).AddComponent<RectTransform>();
    // Once stretched, each offset is the distance of one corner from the parent's same corner. The
    // corners land at (10, 20) and (370, 160), which leaves 360 x 140.
    rect.Stretch();
    rect.SetOffsetMin({10, 20});
    rect.SetOffsetMax({-30, -40});
    ExpectRectNear(rect.GetCanvasRect(), {10, 20, 360, 140});
    // The 50 is the final height and not a sizeDelta, which under stretched anchors would be added
    // to the parent's 200.
    rect.SetSizeWithCurrentAnchors(RectAxis::Vertical, 50);
    EXPECT_NEAR(rect.GetCanvasRect().height, 50, 0.01f);
}

// The match value matters only for MatchWidthOrHeight; the other modes pass 0.
struct ScaleCase {
    const char* name;
    ScreenMatchMode mode;
    float match;
    int width, height;
    float expected;
};

TEST_F(RectLayoutTest, ScalerFitsTheReferenceResolutionToTheScreen) {
    // Two ratios decide each result: width / 1024 and height / 576. Expand takes the smaller, so
    // 2560 x 1080 gives min(2.5, 1.875) = 1.875, and Shrink takes the larger. Matching half way at
    // 1024 x 768 gives sqrt(1 x 1.3333) = 1.1547.
    const ScaleCase cases[] = {
        {"expand, same shape", ScreenMatchMode::Expand, 0, 2048, 1152, 2.0f},
        {"expand, wider screen keeps the height", ScreenMatchMode::Expand, 0, 2560, 1080, 1.875f},
        {"expand, 4:3 screen keeps the width", ScreenMatchMode::Expand, 0, 1024, 768, 1.0f},
        {"shrink, 4:3 screen fills the height", ScreenMatchMode::Shrink, 0, 1024, 768, 1.3333333f},
        {"match width", ScreenMatchMode::MatchWidthOrHeight, 0, 1024, 768, 1.0f},
        {"match height", ScreenMatchMode::MatchWidthOrHeight, 1, 1024, 768, 1.3333333f},
        {"match half way (geometric mean)", ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1024, 768, 1.1547005f},
    };
    CanvasScaler& scaler = engine.CreateObject("Scaled").AddComponent<CanvasScaler>();
    scaler.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1024, 576});
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        scaler.SetScreenMatchMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(static_cast<float>(c.width), static_cast<float>(c.height)),
                    c.expected, 1e-4f);
    }
    // In this mode the reference resolution no longer counts, so the factor is 1.
    scaler.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(1024, 768), 1.0f);
}

TEST_F(RectLayoutTest, RootCanvasCoversTheScreenInCanvasUnits) {
    // The sizeDelta of 5 x 5 must have no effect: a root canvas takes its size from the screen,
    // here 1920 / 1.875 = 1024 by 1080 / 1.875 = 576.
    GameObject& canvas =
        Build(R"({"name": "Canvas", "components": [{"type": "RectTransform", "sizeDelta": [5, 5]},
        {"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
         "referenceResolution": [1024, 576], "screenMatchMode": "Expand"}],
        "children": [{"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
         "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 50]}]}]})");
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->GetScaleFactor(), 1.875f);
    ExpectRectNear(RectOf("Canvas").GetCanvasRect(), {0, 0, 1024, 576});
    // The corner box in screen pixels: 100 x 50 units at 1.875.
    ExpectRectNear(RectOf("Canvas/Corner").GetScreenRect(), {1920 - 187.5f, 1080 - 93.75f, 187.5f, 93.75f});

    headless.GetBackend().SetScreenSize(1440, 1080);
    // The narrower screen makes the width ratio the smaller one: 1440 / 1024 = 1.40625 against
    // 1.875. The canvas height then grows to 1080 / 1.40625 = 768.
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->GetScaleFactor(), 1440.0f / 1024.0f);
    EXPECT_NEAR(RectOf("Canvas").GetCanvasRect().height, 768, 0.01f);
}

}  // namespace
