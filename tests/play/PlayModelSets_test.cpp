// Which model items dress each side: the same-set rule, the reading of a
// side's choices from the item table, and the pieces' substitutes when a
// model cannot be loaded.
#include <gtest/gtest.h>

#include "PlaySceneFixture.h"
#include "data/items/ModelItem.h"
#include "play/board/PlayModelSets.h"
#include "support/CaseNames.h"

using namespace platform;

namespace {

JsonNode ModelMap(std::initializer_list<std::pair<int, std::string>> entries) {
    JsonNode node = JsonNode::object();
    for (const auto& [slot, id] : entries) node[std::to_string(slot)] = id;
    return node;
}

const JsonNode kP1Def = ModelMap({{1, "1001"}, {6, "1006"}, {7, "1021"}});
const JsonNode kP2Def = ModelMap({{1, "1011"}, {6, "1016"}, {7, "1021"}});

struct SameSetCase {
    const char* name;
    JsonNode p1;
    JsonNode p2;
    JsonNode p1Def;
    JsonNode p2Def;
    JsonNode expectedP2;
    bool isChanged;
};

class SameSetRule : public ::testing::TestWithParam<SameSetCase> {};

TEST_P(SameSetRule, Player2sEntriesChangeAsTheRuleSays) {
    const SameSetCase& c = GetParam();
    JsonNode p2 = c.p2;
    EXPECT_EQ(PlayModelSets::ResolveSameSet(c.p1, p2, c.p1Def, c.p2Def), c.isChanged);
    EXPECT_EQ(p2, c.expectedP2) << TeskJson::ToText(p2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameSetRule,
    ::testing::Values(
        // Both chose the same custom set: Player2 shows Player1's default.
        SameSetCase{"BothCustom", ModelMap({{1, "2001"}, {6, "2006"}}), ModelMap({{1, "2001"}, {6, "2006"}}),
                    kP1Def, kP2Def, ModelMap({{1, "1001"}, {6, "1006"}}), true},
        // Both use Player1's default: Player2 shows its own default.
        SameSetCase{"BothPlayer1Default", ModelMap({{1, "1001"}, {6, "1006"}}),
                    ModelMap({{1, "1001"}, {6, "1006"}}), kP1Def, kP2Def,
                    ModelMap({{1, "1011"}, {6, "1016"}}), true},
        // Different choices stay; the board slot is never a conflict.
        SameSetCase{"DifferentSets", ModelMap({{1, "2001"}, {7, "1021"}}),
                    ModelMap({{1, "1011"}, {7, "1021"}}), kP1Def, kP2Def,
                    ModelMap({{1, "1011"}, {7, "1021"}}), false},
        // Only the slot both chose the same for changes.
        SameSetCase{"OneSlotShared", ModelMap({{1, "2001"}, {6, "1006"}}),
                    ModelMap({{1, "2001"}, {6, "1016"}}), kP1Def, kP2Def,
                    ModelMap({{1, "1001"}, {6, "1016"}}), true},
        // Player1 has no default for the slot: Player2's default.
        SameSetCase{"NoPlayer1Default", ModelMap({{1, "2001"}}), ModelMap({{1, "2001"}}), JsonNode::object(),
                    kP2Def, ModelMap({{1, "1011"}}), true},
        // Neither has a default: nothing to change to.
        SameSetCase{"NoDefaults", ModelMap({{1, "2001"}}), ModelMap({{1, "2001"}}), JsonNode::object(),
                    JsonNode::object(), ModelMap({{1, "2001"}}), false},
        // A slot only Player1 names is left alone.
        SameSetCase{"SlotMissingForPlayer2", ModelMap({{1, "2001"}}), ModelMap({{6, "1016"}}), kP1Def, kP2Def,
                    ModelMap({{6, "1016"}}), false}),
    LabelledBy([](const SameSetCase& c) { return std::string(c.name); }));

struct SlotIdCase {
    JsonNode value;
    uint32_t expected;
};

TEST(PlayModelSetsSlots, OnlyUnsignedNumbersNameAnItem) {
    const SlotIdCase cases[] = {{"1001", 1001}, {1002, 1002}, {"", 0},         {"-5", 0},
                                {"12x", 0},     {" 7", 0},    {JsonNode(), 0}, {"99999999999", 0}};
    for (const SlotIdCase& c : cases) {
        JsonNode map = JsonNode::object();
        map["3"] = c.value;
        EXPECT_EQ(PlayModelSets::SlotItemId(map, 3), c.expected) << TeskJson::ToText(c.value);
    }
    EXPECT_EQ(PlayModelSets::SlotItemId(JsonNode::object(), 3), 0u);
}

std::shared_ptr<ModelItem> MakeModel(uint32_t id, ModelItemType type, std::string modelId) {
    auto item = std::make_shared<ModelItem>();
    item->_id = id;
    item->_modelType = type;
    item->_modelId = std::move(modelId);
    return item;
}

TEST(PlayModelSetsRead, ASidesChoicesAreReadFromTheItemTableUnderTheItemsOwnType) {
    ItemDic items;
    items[1004] = MakeModel(1004, ModelItemType::Bishop, "Piece_Ivory_Bishop");
    items[1021] = MakeModel(1021, ModelItemType::Board, "Board_Teak");
    // Named in the King slot but a Queen model: it dresses the Queen.
    items[3005] = MakeModel(3005, ModelItemType::Queen, "Piece_Ebony_Queen");
    JsonNode side = JsonNode::object();
    side["name"] = "Somchai";
    side["stats"] = JsonNode::object();
    side["stats"]["win"] = 10;
    side["stats"]["lose"] = 5;
    side["model"] = ModelMap({{4, "1004"}, {6, "3005"}, {7, "1021"}, {1, "4444"}, {2, "abc"}});
    const ClientPlayPlayerData data = PlayModelSets::ReadPlayPlayerData(side, items);
    EXPECT_EQ(data._name, "Somchai");
    EXPECT_EQ(data._stats._win, 10);
    EXPECT_EQ(data._stats._lose, 5);
    ASSERT_NE(data.GetModel(ModelItemType::Bishop), nullptr);
    EXPECT_EQ(data.GetModel(ModelItemType::Queen)->_modelId, "Piece_Ebony_Queen");
    EXPECT_EQ(data.GetModel(ModelItemType::King), nullptr);
    EXPECT_EQ(data.GetModel(ModelItemType::Pawn), nullptr);  // not in the table
    EXPECT_EQ(data.GetModel(ModelItemType::Rook), nullptr);  // not a number
    EXPECT_EQ(data._modelDic.size(), 3u);
}

class PlayBoardDress : public PlaySceneFixture {};

// The name of the model a piece body shows.
std::string ModelName(ChessBody* body) {
    return body && body->GetModel() ? body->GetModel()->GetName() : "";
}

TEST_F(PlayBoardDress, AChosenSetDressesItsSideAndMissingModelsFallBack) {
    Open(ThaiChessPlayMode::Local);
    ClientManager& manager = Manager();
    // Player1 chose "ebony" Kings from the catalogue, a Queen item whose
    // model does not exist, and a Rook item the catalogue does not know.
    manager._itemDic[5006] = MakeModel(5006, ModelItemType::King, "Piece_Ebony_King");
    manager._itemDic[5005] = MakeModel(5005, ModelItemType::Queen, "Piece_Missing_Queen");
    JsonNode config = Scene().GetMatchConfig();
    config["p1"]["model"]["6"] = "5006";
    config["p1"]["model"]["5"] = "5005";
    config["p1"]["model"]["2"] = "7777";
    bool isChanged = false;
    ASSERT_TRUE(Board().LoadMatchConfig(config, manager._defMatchConfig, manager._itemDic,
                                        ThaiChessPlaySide::Player1, isChanged));
    Board().CreateChessBodys();
    EXPECT_FALSE(isChanged);
    EXPECT_EQ(ModelName(BodyAt("d1")), "Piece_Ebony_King");
    EXPECT_EQ(ModelName(BodyAt("e1")), "Piece_Ivory_Queen");  // the side's default instead
    EXPECT_EQ(ModelName(BodyAt("a1")), "Piece_Ivory_Rook");   // unknown item: not chosen at all
    EXPECT_EQ(ModelName(BodyAt("e8")), "Piece_Ebony_King");
    EXPECT_EQ(Board().GetSubstitutedModelCount(), 1);
    // Every piece has a body.
    EXPECT_EQ(Board().GetChessBodies().size(), 32u);

    // With no usable item and no default either, the built-in set.
    manager._itemDic.clear();
    ASSERT_TRUE(Board().LoadMatchConfig(config, manager._defMatchConfig, manager._itemDic,
                                        ThaiChessPlaySide::Player1, isChanged));
    Board().CreateChessBodys();
    EXPECT_EQ(Board().GetChessBodies().size(), 32u);
    EXPECT_EQ(ModelName(BodyAt("d1")), "Piece_Ivory_King");
    EXPECT_EQ(ModelName(BodyAt("d8")), "Piece_Ebony_Queen");
    EXPECT_EQ(Board().GetSubstitutedModelCount(), 32);
    // And the game still plays.
    PlayMove("c3", "c4");
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
}

TEST_F(PlayBoardDress, Player2SeesTheNoticeWhenItsSetHadToChange) {
    Open(ThaiChessPlayMode::Local);
    JsonNode config = Scene().GetMatchConfig();
    config["p2"]["model"] = config["p1"]["model"];
    bool isChanged = false;
    Board().LoadMatchConfig(config, Manager()._defMatchConfig, Manager()._itemDic, ThaiChessPlaySide::Player2,
                            isChanged);
    EXPECT_TRUE(isChanged);
    Board().LoadMatchConfig(config, Manager()._defMatchConfig, Manager()._itemDic, ThaiChessPlaySide::Player1,
                            isChanged);
    EXPECT_FALSE(isChanged);
    Board().CreateChessBodys();
    EXPECT_EQ(ModelName(BodyAt("d8")), "Piece_Ebony_Queen");
}

TEST_F(PlayBoardDress, SquaresSitWhereTheBoardGeometrySays) {
    Open(ThaiChessPlayMode::Local);
    const Vector3 a1 = BoardBodyCtrl::SquarePosition(0, 0);
    const Vector3 h8 = BoardBodyCtrl::SquarePosition(7, 7);
    EXPECT_FLOAT_EQ(a1.x, -3.5f);
    EXPECT_FLOAT_EQ(a1.y, 0.01f);
    EXPECT_FLOAT_EQ(a1.z, -3.5f);
    EXPECT_FLOAT_EQ(h8.x, 3.5f);
    EXPECT_FLOAT_EQ(h8.z, 3.5f);
    EXPECT_EQ(Board().GetMoveTarget(8, 0), nullptr);
    EXPECT_EQ(Board().GetMoveTarget(0, -1), nullptr);
    // Seen from Player2's side, a1 is drawn at the top right.
    const Vector2 p1View = *Scene().SquareScreenPoint(0, 0);
    Scene().SetViewPlaySide(ThaiChessPlaySide::Player2);
    const Vector2 p2View = *Scene().SquareScreenPoint(0, 0);
    EXPECT_LT(p1View.x, p2View.x);
    EXPECT_LT(p1View.y, p2View.y);
}

}  // namespace
