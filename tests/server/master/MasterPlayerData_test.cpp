// Catalogue requests and the six player-record requests.
#include "MasterHarness.h"

namespace master_test {
namespace {

class MasterPlayerData : public MasterHarness {};

TEST_F(MasterPlayerData, CataloguesCarryTheVersionsOfTheLogin) {
    // LoggedIn also leaves no login messages behind, as the count of one after the first request
    // requires.
    const uint64_t conn = LoggedIn(NewAccount());  // a nameless account may load them
    const std::pair<TCMMsgId, const CatalogueDocument*> requests[] = {
        {TCMMsgId::ITEM_META_REQ, &Seed()->itemDoc},
        {TCMMsgId::SHOP_ITEM_META_REQ, &Seed()->shopItemDoc},
        {TCMMsgId::SKILL_META_REQ, &Seed()->skillDoc},
        {TCMMsgId::QUEST_META_REQ, &Seed()->questDoc},
    };
    const auto meta = Seed()->MetadataNode()["version"];
    const char* keys[] = {"item", "shopItem", "skill", "quest"};
    int i = 0;
    for (const auto& [request, doc] : requests) {
        Send(conn, Msg(request));
        auto sent = Take(conn);
        ASSERT_EQ(sent.size(), 1u);
        // Each catalogue answer has the id one above that of its request.
        EXPECT_EQ(static_cast<int>(sent[0].id), static_cast<int>(request) + 1);
        const auto node = sent[0].Json();
        EXPECT_TRUE(node["arr"].is_array());
        // The keys stand in the same order as the requests. The index may advance inside the macro
        // because EXPECT_EQ evaluates its arguments once.
        EXPECT_EQ(node["version"], meta[keys[i++]]);
        // Compares the text itself, so spacing and key order count too, which a comparison of
        // parsed JSON would miss.
        EXPECT_EQ(sent[0].Text(), doc->text);
    }
}

TEST_F(MasterPlayerData, NewAccountRecordsInRequestOrder) {
    const uint32_t account = NewAccount();
    const uint64_t conn = AppConnect();
    SendLogin(conn, account);
    // Discards the messages of the login, so that the next Take holds only the six answers.
    Take(conn);
    for (auto id : {TCMMsgId::CHA_DATA_REQ, TCMMsgId::CHA_EFF_REQ, TCMMsgId::CHA_ITEM_REQ,
                    TCMMsgId::CHA_SKILL_REQ, TCMMsgId::CHA_QUEST_REQ, TCMMsgId::CHA_RELA_REQ})
        Send(conn, Msg(id));
    auto sent = Take(conn);
    ASSERT_EQ(sent.size(), 6u);
    const TCMMsgId order[] = {TCMMsgId::CHA_DATA_CONT,  TCMMsgId::CHA_EFF_CONT,   TCMMsgId::CHA_ITEM_CONT,
                              TCMMsgId::CHA_SKILL_CONT, TCMMsgId::CHA_QUEST_CONT, TCMMsgId::CHA_RELA_CONT};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sent[i].id, order[i]) << i;

    auto data = sent[0].Reader();
    // The reader moves forward with each call, so the fields have to be read in exactly this
    // order: token, id, user type, name, currency, stats.
    const std::string token = data.ReadUTF8String();
    EXPECT_EQ(token.size(), 43u);
    EXPECT_EQ(data.ReadUInt(), account);
    EXPECT_EQ(data.ReadByte(), static_cast<uint8_t>(UserType::Guest));
    EXPECT_EQ(data.ReadUTF8String(), "");
    EXPECT_EQ(Currency::CreateFromByteData(data), Currency(1000, 10));
    const auto stats = ChaStats::CreateFromByteData(data);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->_point, 1000.0);
    EXPECT_EQ(stats->_win, 0);

    EXPECT_EQ(sent[1].Json(), JsonNode::array());
    EXPECT_EQ(sent[2].Json(), JsonNode::array());
    // The coin-video skill is there from the start, with its five daily uses and no cooldown
    // running.
    EXPECT_EQ(sent[3].Json(),
              TeskJson::Parse(R"([{"id":1001,"lv":1,"unit":{"type":3,"val":5},"endCdTick":0}])"));
    const auto quests = sent[4].Json();
    ASSERT_EQ(quests.size(), 5u);
    // The first login of the day counted the Online quest.
    EXPECT_EQ(quests[0], TeskJson::Parse(R"({"id":1,"conds":[{"id":1,"count":1}],"isClaim":0})"));
    EXPECT_EQ(quests[1], TeskJson::Parse(R"({"id":2,"conds":[{"id":2,"count":0}],"isClaim":0})"));
    EXPECT_EQ(sent[5].Json(), JsonNode::array());
    // The token sent to the client is the one the master keeps for the account.
    EXPECT_EQ(Master().GameToken(account), token);
}

TEST_F(MasterPlayerData, EachLoginIssuesANewGameToken) {
    const uint32_t account = NewAccount("Somchai");
    LoggedIn(account);
    const auto first = Master().GameToken(account);
    // The first connection is still open here, so a new token is issued even without a logout in
    // between.
    LoggedIn(account);
    EXPECT_NE(Master().GameToken(account), first);
}

TEST_F(MasterPlayerData, ALoginHoldingARoomPlaceKeepsTheGameToken) {
    const uint32_t account = NewAccount("Somchai");
    bool inRoom = true;
    // The lambda reads the local by reference, so the test can give up the room place later
    // without setting the hook again.
    Master().holdsRoomPlace = [&](uint32_t) { return inRoom; };
    const uint64_t conn = LoggedIn(account);
    const auto token = Master().GameToken(account);
    // The token has to survive two things while the place is held: the disconnection itself and
    // the login that follows.
    Master().OnDisconnected(conn);
    EXPECT_EQ(Master().GameToken(account), token) << "kept for the reconnection";
    LoggedIn(account);
    EXPECT_EQ(Master().GameToken(account), token);
    // With the place gone, the next login is an ordinary one and replaces the token.
    inRoom = false;
    LoggedIn(account);
    EXPECT_NE(Master().GameToken(account), token);
}

}  // namespace
}  // namespace master_test
