/*
 * Checks which UI objects are drawn, in what order and with what clip and pixel sizes, and that
 * taps go to what is drawn last. Each test builds its scene from JSON templates and then reads a
 * draw list collected from the engine. Three of the tests also ask the EventSystem about the same
 * scene, because drawing and tapping have to agree on order and masks. Points are in screen pixels
 * with the centre at (960, 540), except in the test that sets another screen size.
 */
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/draw/UiDrawList.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Image.h"

using namespace platform;

namespace {

class DrawListTest : public UiTestFixture {
protected:
    // Collects a new list on each call, so a test can change the scene and call again to see the
    // new order. The first name is the one drawn first, so the last one ends up on top.
    std::vector<std::string> DrawnNames() {
        std::vector<std::string> names;
        for (const UiDrawItem& item : UiDrawList::Collect(engine)) names.push_back(item.object->GetName());
        return names;
    }
};

// Top is built before Back, so drawing in build order would fail here: Back gives no sortingOrder
// and must still come out below Top's 5.
TEST_F(DrawListTest, CanvasesDrawBySortingOrderAndObjectsInTreeOrder) {
    Build(R"({"name": "Top", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5},
              {"type": "GraphicRaycaster"}],
              "children": [{"name": "TopImage", "components": [{"type": "RectTransform", "stretch": true},
                            {"type": "Image"}]}]})");
    // Off is an inactive object and Disabled has its Image switched off, so neither may appear in
    // the list. Panel is drawn before its child Label, which keeps children above their parent.
    Build(R"({"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
              {"type": "GraphicRaycaster"}],
              "children": [
                {"name": "Panel", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}],
                 "children": [{"name": "Label", "components": [{"type": "RectTransform"},
                               {"type": "Text", "text": "hi", "color": [1, 0, 0, 0.5]}, {"type": "Outline"}]}]},
                {"name": "Off", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                {"name": "Disabled", "components": [{"type": "RectTransform"},
                 {"type": "Image", "enabled": false}]}]})");
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Panel", "Label", "TopImage"}));
    // Index 1 is Label, by the order checked just above. The item is copied, so it does not depend
    // on how long the collected list lives.
    const UiDrawItem label = UiDrawList::Collect(engine)[1];
    EXPECT_EQ(label.kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(label.lines, std::vector<std::string>{"hi"});
    EXPECT_EQ(label.color, Color(1, 0, 0, 0.5f));
    // The Outline component shows up as a flag on the text's item and not as an item of its own,
    // which is why only three names were listed.
    EXPECT_TRUE(label.hasOutline);
    // The top canvas takes the taps.
    EXPECT_EQ(EventSystem::Get(engine).RaycastTop({960, 540}), engine.FindObject("Top/TopImage"));
}

TEST_F(DrawListTest, AnObjectMovedToTheEndOfItsSiblingsIsDrawnOnTop) {
    Build(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
              {"type": "GraphicRaycaster"}],
              "children": [
                {"name": "EnterNameDlg", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                {"name": "LoginPanel", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
    // Both images cover the centre of the screen, so sibling order alone decides who gets the tap.
    EXPECT_EQ(EventSystem::Get(engine).RaycastTop({960, 540})->GetName(), "LoginPanel");
    engine.FindObject("Canvas/EnterNameDlg")->SetAsLastSibling();
    // No frame is stepped after the move: the draw list and the raycast must both follow the new
    // sibling order at once.
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"LoginPanel", "EnterNameDlg"}));
    EXPECT_EQ(EventSystem::Get(engine).RaycastTop({960, 540})->GetName(), "EnterNameDlg");
}

TEST_F(DrawListTest, MasksClipDrawingAndTaps) {
    // Viewport spans 860 to 1060 across and 490 to 590 down. Tall has the same width but spans 340
    // to 740 down, so the mask cuts it above and below.
    Build(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
              {"type": "GraphicRaycaster"}],
              "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                {"type": "RectMask2D"}],
                "children": [{"name": "Tall", "components": [{"type": "RectTransform", "sizeDelta": [200, 400]},
                  {"type": "Image"}]}]}]})");
    const UiDrawItem tall = UiDrawList::Collect(engine).front();
    ASSERT_TRUE(tall.hasClip);
    ExpectRectNear(tall.VisibleRect(), {860, 490, 200, 100});
    EXPECT_TRUE(EventSystem::Get(engine).IsPointerOverControl({960, 540}));
    EXPECT_FALSE(
        EventSystem::Get(engine).IsPointerOverControl({960, 650}));  // on the image, outside the mask
}

TEST_F(DrawListTest, ScaledCanvasesGivePixelSizes) {
    headless.GetBackend().SetScreenSize(2048, 1152);
    // Width and height both give a scale of 2 (2048 / 1024 and 1152 / 576), so the match mode
    // cannot change the result.
    Build(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
              {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1024, 576],
               "screenMatchMode": "Expand"}],
              "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [100, 30]},
                {"type": "Text", "text": "60 FPS", "fontSize": 20}]}]})");
    const UiDrawItem label = UiDrawList::Collect(engine).front();
    EXPECT_FLOAT_EQ(label.fontSize, 40);
    // The font size of 20 doubles to 40, and a line is 1.2 times that, so 48.
    EXPECT_FLOAT_EQ(label.lineHeight, 48);
    // 100 x 30 units become 200 x 60 pixels around the new centre (1024, 576), so the corner is at
    // 1024 - 100 = 924 and 576 - 30 = 546.
    ExpectRectNear(label.screenRect, {924, 546, 200, 60});
}

TEST_F(DrawListTest, TemplatesWithUnknownTypesStillBuildTheRest) {
    // The forgiving reading of release builds: bad values fall back quietly.
    engine.SetStrictTemplates(false);
    Build(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
              {"type": "NoSuchControl"}],
              "children": [{"name": "Box", "components": [{"type": "RectTransform", "anchorMin": "bad"},
                {"type": "Image", "color": [1, 2]}]}]})");
    // Three things are wrong in the template, but only one error is recorded: the unknown
    // component type. The bad anchor and the short colour give way to defaults without a report.
    EXPECT_EQ(errors.size(), 1u);
    const UiDrawItem box = UiDrawList::Collect(engine).front();
    EXPECT_EQ(box.color, Color::White());
    EXPECT_EQ(EnsureRectTransform(*box.object).GetAnchorMin(), Vector2(0.5f, 0.5f));
}

}  // namespace
