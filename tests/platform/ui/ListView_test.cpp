/*
 * Exercises a ListView inside a clipped, vertical ScrollRect on the headless engine: how often
 * rows are bound, when row objects are kept, pooled and reused, and where they appear on screen.
 * The fixture registers a row template, builds the scroll view and installs a binder that fills a
 * row from two maps and counts its calls per id. A test fills the maps through MakeItems, hands
 * ids to SetItems and compares bind counts, row pointers or rectangles. Tests that read rectangles
 * or visibility step the engine first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/resource/TemplateCache.h"
#include "platform/ui/control/ScrollRect.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/list/ListView.h"
#include "tests/platform/ui/UiTestFixture.h"

using namespace platform;

namespace {

// A store-like list: a scroll view whose content holds a ListView of rows
// with a name and a price.
class ListViewTest : public UiTestFixture {
protected:
    // The list is looked up by its path below the canvas, so the canvas and then the scroll view
    // must be built before it. Strict templates turn a misspelt key in this JSON into an entry in
    // errors.
    ListViewTest() {
        engine.SetStrictTemplates(true);
        engine.GetTemplateCache().Add("Test/Row", TeskJson::Parse(R"({
          "name": "Row",
          "components": [{"type": "RectTransform", "sizeDelta": [0, 40]}, {"type": "Image"}],
          "children": [
            {"name": "Name", "components": [{"type": "RectTransform", "stretch": true},
                                            {"type": "Text", "raycastTarget": false}]},
            {"name": "Price", "components": [{"type": "RectTransform", "stretch": true},
                                             {"type": "Text", "raycastTarget": false, "alignment": "MiddleRight"}]}
          ]
        })"));
        MakeCanvas();
        Build(R"({"name": "Scroll", "components": [
            {"type": "RectTransform", "sizeDelta": [300, 200]},
            {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport", "horizontal": false}],
          "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true},
                                                           {"type": "RectMask2D"}],
            "children": [{"name": "Content", "components": [
              {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]},
              {"type": "ListView", "rowTemplate": "Test/Row", "spacing": 2}]}]}]})",
              engine.FindObject("Canvas"));
        list = engine.FindObject("Canvas/Scroll/Viewport/Content")->GetComponent<ListView>();
        // The maps are read when the binder runs, so a changed price reaches its row only with the
        // next bind. An id missing from the maps gets an empty name and a price of 0 through
        // operator[].
        list->SetBinder([this](GameObject& row, const std::string& id) {
            ++bindCount[id];
            Bind<Text>(row, "Name")->SetText(names[id]);
            Bind<Text>(row, "Price")->SetText(std::to_string(prices[id]));
        });
    }

    // Index i gives id, name and price together: 57 becomes offer-57, "Set 57" and 157. The list
    // itself stays unchanged until the returned ids go to SetItems.
    std::vector<std::string> MakeItems(int count) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            const std::string id = "offer-" + std::to_string(i);
            names[id] = "Set " + std::to_string(i);
            prices[id] = 100 + i;
            ids.push_back(id);
        }
        return ids;
    }

    // Ids that have left the list still count, because bindCount is not cleared between SetItems
    // calls.
    int TotalBinds() const {
        int total = 0;
        for (const auto& [id, count] : bindCount) total += count;
        return total;
    }

    ListView* list = nullptr;
    std::map<std::string, std::string> names;
    std::map<std::string, int> prices;
    std::map<std::string, int> bindCount;
};

TEST_F(ListViewTest, TwoHundredRowsUpdateOneRowWithoutRebuildingTheOthers) {
    const std::vector<std::string> ids = MakeItems(200);
    list->SetItems(ids);
    ASSERT_EQ(list->GetRowCount(), 200u);
    EXPECT_EQ(TotalBinds(), 200);
    std::vector<GameObject*> rows;
    for (const std::string& id : ids) rows.push_back(list->GetRow(id));

    // The map must change before Refresh, which runs the binder for this one id: 200 first binds
    // plus 1 make 201.
    prices["offer-57"] = 999;
    EXPECT_TRUE(list->Refresh("offer-57"));
    EXPECT_EQ(TotalBinds(), 201);
    EXPECT_EQ(bindCount["offer-57"], 2);
    EXPECT_EQ(Bind<Text>(*list->GetRow("offer-57"), "Price")->GetText(), "999");
    // Setting the same collection again keeps every row object and binds none.
    list->SetItems(ids);
    EXPECT_EQ(TotalBinds(), 201);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(list->GetRow(ids[i]), rows[i]) << ids[i];
    EXPECT_FALSE(list->Refresh("offer-1000"));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ListViewTest, RowsOfRemovedItemsAreReusedForNewOnes) {
    std::vector<std::string> ids = MakeItems(5);
    list->SetItems(ids);
    GameObject* removedRow = list->GetRow("offer-2");
    ids.erase(ids.begin() + 2);
    list->SetItems(ids);
    EXPECT_EQ(list->GetRowCount(), 4u);
    EXPECT_EQ(list->GetPooledCount(), 1u);
    EXPECT_FALSE(removedRow->IsActiveSelf());

    names["offer-new"] = "New set";
    prices["offer-new"] = 5;
    // Inserting at the front moves the four surviving rows as well, yet the total below is 6: five
    // first binds plus one for the reused row. Moving a row does not bind it again.
    ids.insert(ids.begin(), "offer-new");
    list->SetItems(ids);
    EXPECT_EQ(list->GetRow("offer-new"), removedRow);
    EXPECT_TRUE(removedRow->IsActiveSelf());
    EXPECT_EQ(list->GetPooledCount(), 0u);
    EXPECT_EQ(bindCount["offer-new"], 1);
    EXPECT_EQ(TotalBinds(), 6);
    // The reused object is found under the new id, so a row's object name follows the item it
    // shows.
    EXPECT_EQ(driver.GetText("Canvas/Scroll/Viewport/Content/offer-new/Name"), "New set");
}

TEST_F(ListViewTest, RowsFollowTheOrderOfTheCollectionFromTheTop) {
    std::vector<std::string> ids = MakeItems(3);
    list->SetItems({ids[2], ids[0], ids[1]});
    headless.Step();
    const auto first = driver.GetScreenRect("Canvas/Scroll/Viewport/Content/offer-2");
    const auto second = driver.GetScreenRect("Canvas/Scroll/Viewport/Content/offer-0");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->height, 40.0f, 0.01f);
    // Screen y grows upward: the second row sits one row and the spacing lower.
    EXPECT_NEAR(first->y - second->y, 42.0f, 0.01f);
    // Spacing counts only between rows: three rows of 40 and two gaps of 2 give 124.
    EXPECT_NEAR(RectOf("Canvas/Scroll/Viewport/Content").GetSizeDelta().y, 3 * 40.0f + 2 * 2.0f, 0.01f);
}

TEST_F(ListViewTest, ScrollingBringsARowIntoView) {
    // With a step of 42 per row, offer-40 starts 1680 units below the top of the content, far
    // outside the viewport height of 200.
    list->SetItems(MakeItems(50));
    headless.Step();
    // Rows outside the viewport are not drawn (nor laid out or hit).
    EXPECT_TRUE(driver.IsShown("Canvas/Scroll/Viewport/Content/offer-0/Name"));
    EXPECT_FALSE(driver.IsShown("Canvas/Scroll/Viewport/Content/offer-40/Name"));
    EXPECT_FALSE(driver.Click("Canvas/Scroll/Viewport/Content/offer-40"));
    ASSERT_TRUE(list->ScrollTo("offer-40"));
    headless.Step();
    EXPECT_TRUE(driver.IsShown("Canvas/Scroll/Viewport/Content/offer-40/Name"));
    EXPECT_TRUE(driver.Click("Canvas/Scroll/Viewport/Content/offer-40")) << driver.GetLastError();
    EXPECT_FALSE(driver.IsShown("Canvas/Scroll/Viewport/Content/offer-0/Name"));
    // SetItems had already bound this row while it was out of view; scrolling to it adds no bind.
    EXPECT_EQ(bindCount["offer-40"], 1);
}

TEST_F(ListViewTest, RepeatedIdsAreShownOnceAndReported) {
    // Only the filled maps are needed here; the ids are written out below to repeat one.
    MakeItems(2);
    list->SetItems({"offer-0", "offer-1", "offer-0"});
    EXPECT_EQ(list->GetRowCount(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("repeated id offer-0"), std::string::npos);
}

}  // namespace
