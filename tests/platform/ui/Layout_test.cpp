/*
 * Checks how text is broken into lines and how layout groups, fitters and grids place and size
 * their children. The fixture supplies a canvas and a helper that makes texts of a known size.
 * Text tests read the lines straight from the component, while layout tests force a rebuild and
 * then compare canvas rects. In those rects y grows upwards, so the top edge is y + height and
 * children stacked downwards get smaller y values. The expected numbers rest on the headless
 * backend's fixed text measures.
 */
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/GridLayoutGroup.h"
#include "platform/ui/layout/LayoutGroup.h"
#include "platform/ui/layout/LayoutRebuilder.h"

using namespace platform;

namespace {

class LayoutTest : public UiTestFixture {
protected:
    LayoutTest() { MakeCanvas(); }
    GameObject& Canvas() { return *engine.FindObject("Canvas"); }

    // A text of `fontSize` in a box `width` units wide (the headless
    // backend measures half the size per character, 1.2 times it per line).
    Text& MakeText(const std::string& text, float width, float height, int fontSize = 20) {
        // The object belongs to the engine, and the returned reference is good for as long as that
        // object lives.
        GameObject& object = engine.CreateObject("Text", &Canvas());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetSizeDelta({width, height});
        Text& label = object.AddComponent<Text>();
        label.SetText(text);
        label.SetFontSize(fontSize);
        return label;
    }
};

TEST_F(LayoutTest, TextBreaksAtSpacesThenBetweenCharactersAndTruncatesBelow) {
    // 10 units per character: 10 characters a line.
    Text& text = MakeText("the quick brown fox jumps", 100, 1000);
    // "the quick" takes 90 of the 100 units, and adding " brown" would make it 150, so the line
    // breaks at the space, which is dropped.
    EXPECT_EQ(text.GetLines(), (std::vector<std::string>{"the quick", "brown fox", "jumps"}));
    EXPECT_FLOAT_EQ(text.GetPreferredHeight(), 3 * 24.0f);
    // The preferred width ignores wrapping: 25 characters at 10 units each. The preferred height
    // above does count the wrapped lines, at 24 units each.
    EXPECT_FLOAT_EQ(text.GetPreferredWidth(), 250.0f);

    text.SetText("abcdefghijklmnopqrstuvwxy\r\nz");
    // A word too long for the box is cut every 10 characters. "\r\n" counts as one break and
    // leaves no stray character in the line before it.
    EXPECT_EQ(text.GetLines(), (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy", "z"}));
    // Thai has no spaces: characters (not bytes) are counted.
    text.SetText(std::string(12, 'x').replace(0, 0, "\xE0\xB8\x81\xE0\xB8\x82"));
    EXPECT_EQ(text.GetLines().size(), 2u);
    // Two Thai characters of three bytes each and eight x fill the line to 10 characters. Counting
    // bytes would also give two lines but leave room for only four x, so the content has to be
    // checked as well.
    EXPECT_EQ(text.GetLines()[0], "\xE0\xB8\x81\xE0\xB8\x82xxxxxxxx");

    // Two lines fit a box 50 units high; overflowing boxes keep them all.
    text.SetText("the quick brown fox jumps");
    text.GetRectTransform().SetSizeDelta({100, 50});
    // Two lines need 48 units and three need 72, so the third is dropped as a whole.
    EXPECT_EQ(text.GetLines().size(), 2u);
    text.SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(text.GetLines().size(), 3u);
    text.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    // With horizontal overflow the box width no longer breaks lines, so all 25 characters stay on
    // one.
    EXPECT_EQ(text.GetLines(), std::vector<std::string>{"the quick brown fox jumps"});
}

TEST_F(LayoutTest, VerticalGroupStacksItsChildrenFromTheTop) {
    GameObject& list =
        Build(R"({"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [300, 500]},
        {"type": "VerticalLayoutGroup", "padding": [10, 20, 5, 0], "spacing": 4, "childControlHeight": false,
         "childForceExpandHeight": false}],
        "children": [
          {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [50, 80]}]},
          {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [50, 80]}]},
          {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [50, 40]}]},
          {"name": "Free", "components": [{"type": "RectTransform", "sizeDelta": [50, 40]},
            {"type": "LayoutElement", "ignoreLayout": true}]}]})",
              &Canvas());
    // The positions are read right after this call, with no frame in between.
    LayoutRebuilder::ForceRebuildLayoutImmediate(EnsureRectTransform(list));
    const Rect listRect = RectOf("Canvas/List").GetCanvasRect();
    const float top = listRect.y + listRect.height;
    // Widths fill the list inside the padding; heights stay.
    ExpectRectNear(RectOf("Canvas/List/A").GetCanvasRect(), {listRect.x + 10, top - 5 - 80, 270, 80});
    // B starts one spacing of 4 below A. Hidden sits between them in the tree but adds neither
    // height nor a second gap.
    ExpectRectNear(RectOf("Canvas/List/B").GetCanvasRect(),
                   {listRect.x + 10, top - 5 - 80 - 4 - 40, 270, 40});
    // The sum is 129: top padding, A, one gap and B, with a bottom padding of 0. Hidden and Free
    // do not count.
    EXPECT_FLOAT_EQ(list.GetComponent<LayoutGroup>()->GetPreferredSize(RectAxis::Vertical), 5 + 80 + 4 + 40);
    // Free ignores the layout and keeps its width of 50, where A and B were widened to 300 - 10 -
    // 20 = 270.
    EXPECT_FLOAT_EQ(RectOf("Canvas/List/Free").GetSizeDelta().x, 50);
}

TEST_F(LayoutTest, FittedAreaGrowsWithWrappedLines) {
    // A chat area: lines of wrapped text in a column sized to its content.
    GameObject& area = Build(R"({"name": "ChatMsgArea", "components": [{"type": "RectTransform",
        "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 0]},
        {"type": "VerticalLayoutGroup", "childForceExpandHeight": false},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]})",
                             &Canvas());
    // Adds a line at the end of the area and rebuilds at once. The text is set before the rebuild,
    // since the area's height comes from it.
    const auto addLine = [&](const std::string& line) {
        GameObject& object = engine.CreateObject("Line", &area);
        object.AddComponent<RectTransform>();
        Text& text = object.AddComponent<Text>();
        text.SetFontSize(20);
        text.SetText(line);
        LayoutRebuilder::ForceRebuildLayoutImmediate(EnsureRectTransform(area));
    };
    addLine("short");
    EXPECT_FLOAT_EQ(RectOf("Canvas/ChatMsgArea").GetCanvasRect().height, 24);
    addLine(std::string(30, 'w'));  // 300 units at 10 a character: two lines in 200
    EXPECT_FLOAT_EQ(RectOf("Canvas/ChatMsgArea").GetCanvasRect().height, 24 + 48);
    // The new line never gets a width of its own here. A height of 48 shows that the group's width
    // of 200 was applied before the text was measured, as the wrapping depends on it.
    EXPECT_FLOAT_EQ(EnsureRectTransform(area.GetChild(1)).GetCanvasRect().height, 48);
    // The frame's own layout pass keeps it so.
    headless.Step();
    // A second pass must give the same 24 + 48 and not add to it.
    EXPECT_FLOAT_EQ(RectOf("Canvas/ChatMsgArea").GetCanvasRect().height, 72);
}

TEST_F(LayoutTest, GridFillsRowsOfAsManyCellsAsFit) {
    GameObject& grid =
        Build(R"({"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [350, 400]},
        {"type": "GridLayoutGroup", "cellSize": [100, 120], "spacing": [10, 10]}]})",
              &Canvas());
    // The cells get no size of their own, so the sizes checked below can come only from the grid's
    // cellSize.
    for (int i = 0; i < 5; ++i)
        engine.CreateObject("Cell" + std::to_string(i), &grid).AddComponent<RectTransform>();
    LayoutRebuilder::ForceRebuildLayoutImmediate(EnsureRectTransform(grid));
    const Rect gridRect = RectOf("Canvas/Grid").GetCanvasRect();
    const float top = gridRect.y + gridRect.height;
    ExpectRectNear(RectOf("Canvas/Grid/Cell0").GetCanvasRect(), {gridRect.x, top - 120, 100, 120});
    // Three cells need 3 x 100 + 2 x 10 = 320 of the 350 units and a fourth would need 430. Cell2
    // is thus the last of its row, at 2 x (100 + 10) = 220.
    ExpectRectNear(RectOf("Canvas/Grid/Cell2").GetCanvasRect(), {gridRect.x + 220, top - 120, 100, 120});
    // Cell3 opens the second row, whose lower edge is 120 + 10 + 120 = 250 below the top. Five
    // cells fill two rows, so the preferred height is the same 250.
    ExpectRectNear(RectOf("Canvas/Grid/Cell3").GetCanvasRect(), {gridRect.x, top - 250, 100, 120});
    EXPECT_FLOAT_EQ(grid.GetComponent<GridLayoutGroup>()->GetPreferredSize(RectAxis::Vertical), 250);
}

}  // namespace
