// Buying offers and using command items: what is stored, what is pushed and
// in which order.
#include "MasterHarness.h"

namespace master_test {
namespace {

// The helpers send one request and return what that connection received, in order, so a test can
// check the pushes and the result together. Leftover messages would appear in the next list, so
// each step should drain its own.
class MasterStoreFlow : public MasterHarness {
protected:
    std::vector<Sent> Buy(uint64_t conn, uint32_t offer) {
        Send(conn, IdMsg(TCMMsgId::BUY_SHOP_ITEM_REQ, offer));
        return Take(conn);
    }
    // The result must be the last message, after the updates it caused. 0 stands for a missing or
    // misplaced result and matches neither 1, sold, nor 2, refused.
    static uint8_t BuyResult(const std::vector<Sent>& sent) {
        EXPECT_FALSE(sent.empty());
        // The expectation above does not end the function, so emptiness is tested again before
        // back() is used.
        if (sent.empty() || sent.back().id != TCMMsgId::BUY_SHOP_ITEM_RES) return 0;
        return sent.back().Reader().ReadByte();
    }
    static std::vector<TCMMsgId> Ids(const std::vector<Sent>& sent) {
        std::vector<TCMMsgId> ids;
        for (const auto& s : sent) ids.push_back(s.id);
        return ids;
    }
    static Currency CcyOf(const Sent& sent) {
        auto reader = sent.Reader();
        return *Currency::CreateFromByteData(reader);
    }
    // The grant comes on top of the 1000 coins and 10 gems of a new account, so tests start from
    // 21000 coins and 510 gems. It is made before the login, so its pushes do not reach the test's
    // connection.
    uint32_t Rich(const std::string& name) {
        const uint32_t account = NewAccount(name);
        std::string error;
        EXPECT_TRUE(Master().Grant(account, Currency(20000, 500), JsonNode(), error)) << error;
        return account;
    }
    std::vector<Sent> UseItem(uint64_t conn, uint32_t item, const std::string& data) {
        Send(conn, Msg(TCMMsgId::USE_ITEM, [&](TeskByteList& l) {
                 l.Write(item);
                 l.Write(data);
             }));
        return Take(conn);
    }
};

TEST_F(MasterStoreFlow, CoinPurchasePushesUpdatesBeforeTheResult) {
    const uint32_t account = Rich("Somchai");
    const uint64_t conn = LoggedIn(account);
    auto sent = Buy(conn, 13);  // jade set, 5000 coins, seven Permanent items
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_CCY_UPDATE, TCMMsgId::CHA_ITEM_UPDATE,
                                                TCMMsgId::BUY_SHOP_ITEM_RES}));
    // 21000 - 5000 = 16000 coins; a coin price leaves the 510 gems alone.
    EXPECT_EQ(CcyOf(sent[0]), Currency(16000, 510));
    const auto items = sent[1].Json();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0], TeskJson::Parse(R"({"id":1101,"unit":{"type":1,"val":1}})"));
    EXPECT_EQ(BuyResult(sent), 1);
    const auto stored = Stored(account);
    EXPECT_EQ(stored.ccy, Currency(16000, 510));
    EXPECT_EQ(stored.items.size(), 7u);
    // A Permanent offer already held is not sold twice.
    sent = Buy(conn, 13);
    // A refusal brings the result alone; a currency or item push here would mean that something
    // had been charged or handed out.
    EXPECT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::BUY_SHOP_ITEM_RES});
    EXPECT_EQ(BuyResult(sent), 2);
    EXPECT_EQ(Stored(account).ccy, Currency(16000, 510));
}

TEST_F(MasterStoreFlow, GemPurchaseOfAnEffectAndOfCurrency) {
    const uint32_t account = Rich("Somchai");
    const uint64_t conn = LoggedIn(account);
    auto sent = Buy(conn, 1);  // no adverts, 50 gems, 30 days
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_CCY_UPDATE, TCMMsgId::CHA_EFF_UPDATE,
                                                TCMMsgId::BUY_SHOP_ITEM_RES}));
    // The price is paid in gems, 510 - 50 = 460, and the coins stay at 21000.
    EXPECT_EQ(CcyOf(sent[0]), Currency(21000, 460));
    const auto effects = sent[1].Json();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]["unit"]["type"], 4);
    // The effect is stored as the tick at which it ends, 30 days from the purchase, not as a
    // duration.
    EXPECT_EQ(effects[0]["unit"]["val"], Now() + 30LL * 86400 * kSec);
    sent = Buy(conn, 5);  // 5000 coins for 45 gems
    // An offer that pays out currency has no item or effect push. Price and goods arrive in a
    // single currency update: 21000 + 5000 coins and 510 - 45 gems.
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_CCY_UPDATE, TCMMsgId::BUY_SHOP_ITEM_RES}));
    EXPECT_EQ(CcyOf(sent[0]), Currency(26000, 415));
}

TEST_F(MasterStoreFlow, RefusedPurchasesChangeNothing) {
    const uint32_t poor = NewAccount("Poor");
    const uint64_t conn = LoggedIn(poor);
    // The second argument makes this an iOS client. The account is as rich as the Android one
    // below, so the price cannot explain why offer 4 is refused here and sold there.
    const uint64_t ios = LoggedIn(Rich("Apple"), 4);
    struct Case {
        uint64_t conn;
        uint32_t offer;
        const char* why;
    } cases[] = {
        {conn, 14, "100 gems with 10"},
        {conn, 22, "3000 coins with 1000"},
        {conn, 11, "free offers are owned by everyone"},
        {conn, 999, "unknown offer"},
        {ios, 4, "hidden on iOS"},
    };
    for (const auto& c : cases) {
        auto sent = Buy(c.conn, c.offer);
        EXPECT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::BUY_SHOP_ITEM_RES}) << c.why;
        EXPECT_EQ(BuyResult(sent), 2) << c.why;
    }
    // None of the four refusals on this account may cost something, so the starting balance is
    // still whole.
    EXPECT_EQ(Stored(poor).ccy, Currency(1000, 10));
    EXPECT_TRUE(Stored(poor).items.empty());
    // The same gem offer is sold to an Android client.
    const uint64_t android = LoggedIn(Rich("Droid"));
    EXPECT_EQ(BuyResult(Buy(android, 4)), 1);
    // An account without a name buys nothing.
    const uint64_t nameless = LoggedIn(NewAccount());
    EXPECT_EQ(BuyResult(Buy(nameless, 5)), 2);
}

TEST_F(MasterStoreFlow, TimedItemBoughtTwiceExtendsItsEnd) {
    const uint32_t account = Rich("Somchai");
    const uint64_t conn = LoggedIn(account);
    const int64_t week = 604800LL * kSec;
    const int64_t start = Now();
    Buy(conn, 23);
    Advance(86400LL * kSec);
    auto sent = Buy(conn, 23);
    ASSERT_EQ(sent.size(), 3u);
    // The second week is added to the end of the first, not to the time of purchase: start + 14
    // days, where counting from now would give start + 8 days.
    EXPECT_EQ(sent[1].Json()[0]["unit"]["val"], start + 2 * week);
    EXPECT_EQ(Stored(account).items.at(1123)._unit, Unit(UnitType::Date, start + 2 * week));
    // Once expired, a new purchase runs from now.
    Advance(3 * week);
    sent = Buy(conn, 23);
    EXPECT_EQ(sent[1].Json()[0]["unit"]["val"], Now() + week);
}

TEST_F(MasterStoreFlow, ExpiredItemIsPushedAsItsExpiredEntry) {
    const uint64_t conn = LoggedIn(Rich("Somchai"));
    Buy(conn, 23);
    Advance(604800LL * kSec + kSec);
    // Expiry is noticed by the tick, one second after the week is over. The client gets the item's
    // entry with its past end, and a later list request leaves the item out.
    Master().OnTick();
    // A week later the daily reset has run too; the expiry comes last.
    auto sent = Take(conn);
    ASSERT_FALSE(sent.empty());
    // Other messages may come before it, so the test looks at the last one and not at a fixed
    // count.
    EXPECT_EQ(sent.back().id, TCMMsgId::CHA_ITEM_UPDATE);
    EXPECT_EQ(sent.back().Json()[0]["id"], 1123);
    EXPECT_EQ(sent.back().Json()[0]["unit"]["type"], 4);
    Send(conn, Msg(TCMMsgId::CHA_ITEM_REQ));
    EXPECT_EQ(Take(conn)[0].Json(), JsonNode::array()) << "expired holdings are not listed";
}

TEST_F(MasterStoreFlow, ResetStatisticsItem) {
    const uint32_t account = Rich("Somchai");
    AccountChange played;
    played.accountId = account;
    played.stats = ChaStats{};
    played.stats->_win = 7;
    played.stats->_point = 1234.0;
    // Written to the store before the login, so that the session starts with these statistics.
    ASSERT_EQ(Store().Commit(played), MasterStore::CommitResult::Ok);
    const uint64_t conn = LoggedIn(account);
    Buy(conn, 2);
    auto sent = UseItem(conn, 101, "{}");
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_STATS_UPDATE, TCMMsgId::CHA_ITEM_UPDATE,
                                                TCMMsgId::MSG_RES}));
    auto reader = sent[0].Reader();
    const auto stats = ChaStats::CreateFromByteData(reader);
    EXPECT_EQ(stats->_win, 0);
    // A reset returns the points to the starting value of 1000, not to zero.
    EXPECT_EQ(stats->_point, 1000.0);
    // The last use is pushed as a count of 0, so the client learns that the item is used up.
    EXPECT_EQ(sent[1].Json()[0]["unit"], TeskJson::Parse(R"({"type":3,"val":0})"));
    auto result = sent[2].Reader();
    EXPECT_EQ(result.ReadByte(), static_cast<uint8_t>(TCMMsgId::USE_ITEM));
    EXPECT_EQ(result.ReadByte(), 1);
    EXPECT_EQ(Stored(account).stats._win, 0);
    // Used up: a second use is refused.
    sent = UseItem(conn, 101, "{}");
    ASSERT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::MSG_RES});
    result = sent[0].Reader();
    // Skips the request id; what follows is result 2 for failure and then code 2.
    result.ReadByte();
    EXPECT_EQ(result.ReadByte(), 2);
    EXPECT_EQ(result.ReadInt(), 2);
}

TEST_F(MasterStoreFlow, ChangeNameItem) {
    // Exists so that "taken" collides with a stored name in spite of the different case.
    NewAccount("Taken");
    const uint32_t account = Rich("Somchai");
    const uint64_t conn = LoggedIn(account);
    Buy(conn, 3);
    Buy(conn, 3);  // two uses
    // The codes are the same as for SET_NAME, so both ways of naming an account follow one set of
    // rules.
    const std::pair<std::string, int32_t> refusals[] = {
        {"taken", 130}, {"a@b", 128}, {"", 129}, {"Computer", 130}};
    for (const auto& [name, sid] : refusals) {
        // Building the JSON from a node keeps the quoting right for whatever name the table holds.
        auto sent = UseItem(conn, 102, JsonNode{{"name", name}}.dump());
        ASSERT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::MSG_RES}) << name;
        auto reader = sent[0].Reader();
        reader.ReadByte();
        EXPECT_EQ(reader.ReadByte(), 2);
        EXPECT_EQ(reader.ReadInt(), sid) << name;
    }
    EXPECT_EQ(Stored(account).items.at(102)._unit, Unit(UnitType::Number, 2)) << "refusals keep the item";
    auto sent = UseItem(conn, 102, R"({"name":" ชื่อใหม่ "})");
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_NAME_UPDATE, TCMMsgId::CHA_ITEM_UPDATE,
                                                TCMMsgId::MSG_RES}));
    // The spaces around the name are gone both in the push and in the store.
    EXPECT_EQ(sent[0].Text(), "ชื่อใหม่");
    EXPECT_EQ(Stored(account).name, "ชื่อใหม่");
    // One of the two uses is spent, by the rename that succeeded.
    EXPECT_EQ(Stored(account).items.at(102)._unit, Unit(UnitType::Number, 1));
    // Items that are not held, or are not command items, cannot be used.
    for (uint32_t item : {101u, 1001u, 5u}) {
        sent = UseItem(conn, item, "{}");
        ASSERT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::MSG_RES}) << item;
    }
}

TEST_F(MasterStoreFlow, RestartKeepsEveryAccountsData) {
    const uint32_t account = Rich("Somchai");
    const uint64_t conn = LoggedIn(account);
    Buy(conn, 13);
    Buy(conn, 1);
    // Changes a skill count as well, so the restart is checked for skills and quests and not just
    // for purchases.
    Send(conn, IdMsg(TCMMsgId::USE_SKILL, 1001));
    const auto before = Stored(account);
    // From here on the account can only come from what was written to the store, as the objects
    // that held it in memory are replaced.
    Recreate();
    const auto after = Stored(account);
    EXPECT_EQ(after.name, "Somchai");
    EXPECT_EQ(after.ccy, before.ccy);
    EXPECT_EQ(after.items.size(), 7u);
    EXPECT_EQ(after.effects.at(1001)._unit, before.effects.at(1001)._unit);
    EXPECT_EQ(after.skills.at(1001)._unit, Unit(UnitType::Number, 4));
    EXPECT_EQ(after.quests.at(1).GetCount(0), 1);
}

TEST_F(MasterStoreFlow, AdminGrantUsesTheStoreRulesAndPushes) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    std::string error;
    ASSERT_TRUE(Master().Grant(account, Currency(5, 1),
                               TeskJson::Parse(R"([{"id":1123,"unit":{"type":7,"val":60}}])"), error));
    auto sent = Take(conn);
    // No result message follows, because the client did not ask for anything; the pushes alone
    // bring it up to date.
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_CCY_UPDATE, TCMMsgId::CHA_ITEM_UPDATE}));
    EXPECT_EQ(CcyOf(sent[0]), Currency(1005, 11));
    // The granted unit of 60 is a duration in seconds. As with a purchase, it becomes an end tick
    // counted from now.
    EXPECT_EQ(sent[1].Json()[0]["unit"]["val"], Now() + 60 * kSec);
    // An unknown item id makes the whole grant fail, and so does an unknown account.
    EXPECT_FALSE(Master().Grant(account, Currency(),
                                TeskJson::Parse(R"([{"id":4040,"unit":{"type":1,"val":1}}])"), error));
    EXPECT_FALSE(Master().Grant(77777, Currency(1, 0), JsonNode(), error));
}

}  // namespace
}  // namespace master_test
