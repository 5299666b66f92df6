// The sign-in adapters over a token source the test answers by hand.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/signin/FbLoginManager.h"
#include "client/signin/GgLoginManager.h"
#include "client/signin/SimAccount.h"
#include "framework/json/TeskJson.h"

namespace {

// Keeps the callbacks it is given instead of answering them, so a test chooses when the provider
// replies, or replies after a logout.
struct ManualSource {
    std::vector<std::function<void(SignInCredential)>> pending;
    SignInTokenSource Source() {
        // The returned function points back to this object, so the source has to outlive the
        // manager that holds it. The tests declare the source first, which means it is destroyed
        // last.
        return [this](std::function<void(SignInCredential)> done) { pending.push_back(std::move(done)); };
    }
};

// Holds the last event and how often it was raised. The count tells a missing or repeated event
// apart from one with the expected values.
struct GgResult {
    TeskResult res = TeskResult::None;
    GgLoginStatus status = GgLoginStatus::Success;
    int count = 0;
};

TEST(GgLoginManagerTest, OneLoginAtATimePolledTwiceASecondUntilTheProviderAnswers) {
    ManualSource source;
    GgLoginManager gg(source.Source());
    gg.Init();
    GgResult result;
    // The old count is read before the assignment replaces the result, so each event adds one.
    gg._onLoginFin.Add([&](TeskResult r, GgLoginStatus s) { result = {r, s, result.count + 1}; });

    // Times are passed in as seconds, so the test needs no real waiting. The poll at 10.6 makes
    // 11.1 the next one due, and the update at 10.9 comes only 0.3 s after it and must do nothing.
    gg.Login(10.0f);
    gg.Login(10.1f);  // still in progress: starts nothing
    ASSERT_EQ(source.pending.size(), 1u);
    gg.InternalUpdate(10.6f);  // polled, still pending
    EXPECT_EQ(result.count, 0);
    // Answering only hands over the token. The event is raised by a later poll, not from inside
    // this call.
    source.pending[0](std::string("id-token-1"));
    gg.InternalUpdate(10.9f);  // the next poll is 0.5 s after the last one
    EXPECT_EQ(result.count, 0);
    gg.InternalUpdate(11.1f);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.res, TeskResult::Ok);
    EXPECT_EQ(result.status, GgLoginStatus::Success);
    EXPECT_EQ(gg.GetIdToken(), "id-token-1");
    EXPECT_FALSE(gg.IsProcessLogin());

    // Logout empties the token but leaves the configuration made by Init, so the request for an id
    // token is still set.
    gg.Logout();
    EXPECT_EQ(gg.GetIdToken(), "");
    EXPECT_TRUE(gg.GetConfig()._isReqIdToken);
}

TEST(GgLoginManagerTest, NoUserEndsAsAnErrorWithTheProvidersStatus) {
    struct Case {
        SignInOutcome outcome;
        SignInCredential credential;
        GgLoginStatus status;
    };
    // With no credential, the outcome given to the constructor decides the status. With Choose,
    // the credential decides: a cancelled one gives Canceled and an empty token gives Error. The
    // result itself is Error in all five rows.
    for (const Case& c : {Case{SignInOutcome::Success, std::nullopt, GgLoginStatus::Error},
                          Case{SignInOutcome::Cancel, std::nullopt, GgLoginStatus::Canceled},
                          Case{SignInOutcome::Error, std::nullopt, GgLoginStatus::NetworkError},
                          // The player cancelled in the account chooser.
                          Case{SignInOutcome::Choose, SignInCredential::Cancelled(), GgLoginStatus::Canceled},
                          Case{SignInOutcome::Choose, std::string(), GgLoginStatus::Error}}) {
        ManualSource source;
        GgLoginManager gg(source.Source(), c.outcome);
        gg.Init();
        GgResult result;
        gg._onLoginFin.Add([&](TeskResult r, GgLoginStatus s) { result = {r, s, result.count + 1}; });
        gg.Login(0.0f);
        // A loop also covers an outcome for which the source was not asked, where pending is empty
        // and indexing it would be invalid.
        for (auto& done : source.pending) done(c.credential);
        // One second after the login is past the half-second poll interval, so a single update is
        // enough to raise the event.
        gg.InternalUpdate(1.0f);
        EXPECT_EQ(result.count, 1);
        EXPECT_EQ(result.res, TeskResult::Error);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(gg.GetIdToken(), "");
    }
}

TEST(GgLoginManagerTest, AnAnswerAfterLogoutIsDropped) {
    ManualSource source;
    GgLoginManager gg(source.Source());
    gg.Init();
    int count = 0;
    gg._onLoginFin.Add([&](TeskResult, GgLoginStatus) { ++count; });
    gg.Login(0.0f);
    gg.Logout();
    // The source still holds the callback from before the logout. Calling it now must neither
    // store the token nor raise the event at the next update.
    source.pending[0](std::string("late"));
    gg.InternalUpdate(5.0f);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(gg.GetIdToken(), "");
}

struct FbCase {
    const char* name;
    SignInOutcome outcome;
    SignInCredential credential;
    TeskResult res;
    // Expected second argument of the event. It is true for a missing token, a cancellation or a
    // different user, and false for a success or another provider error.
    bool isHandled;
};

class FbLoginManagerTest : public ::testing::TestWithParam<FbCase> {};

TEST_P(FbLoginManagerTest, TheRawResultDecidesTheAnswer) {
    const FbCase& c = GetParam();
    ManualSource source;
    FbLoginManager fb(source.Source(), c.outcome);
    fb.Init();
    std::vector<std::tuple<TeskResult, bool, std::string>> results;
    fb._onLoginFin.Add([&](TeskResult r, bool h, std::string d) { results.emplace_back(r, h, d); });
    // Unlike the Gg manager, no update call follows: the event has to be raised by Login itself or
    // by the source's answer.
    fb.Login();
    for (auto& done : source.pending) done(c.credential);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(std::get<0>(results[0]), c.res);
    EXPECT_EQ(std::get<1>(results[0]), c.isHandled);
    // Only the Ok rows are sure to carry a token, so the condition keeps the other rows from
    // dereferencing an empty optional.
    EXPECT_EQ(fb.GetAccessToken(), c.res == TeskResult::Ok ? *c.credential.token : std::string());
}

// The name field becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FbLoginManagerTest,
    ::testing::Values(
        FbCase{"Token", SignInOutcome::Success, std::string("fb-token"), TeskResult::Ok, false},
        FbCase{"NoToken", SignInOutcome::Success, std::nullopt, TeskResult::Error, true},
        FbCase{"Cancelled", SignInOutcome::Cancel, std::nullopt, TeskResult::Error, true},
        FbCase{"ProviderError", SignInOutcome::Error, std::nullopt, TeskResult::Error, false},
        FbCase{"DifferentUser", SignInOutcome::OtherUser, std::nullopt, TeskResult::Error, true},
        FbCase{"ChosenAccount", SignInOutcome::Choose, std::string("fb-chosen"), TeskResult::Ok, false},
        FbCase{"ChooserCancelled", SignInOutcome::Choose, SignInCredential::Cancelled(), TeskResult::Error,
               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FbLoginManagerRawTest, TheDifferentUserErrorIsMatchedIgnoringCaseAndBadTextIsAnError) {
    // An empty source is enough because Login is not called; the raw provider texts are passed
    // straight to OnRawResult.
    FbLoginManager fb(SignInTokenSource{});
    fb.Init();
    std::vector<std::pair<TeskResult, bool>> results;
    fb._onLoginFin.Add([&](TeskResult r, bool h, std::string) { results.emplace_back(r, h); });
    fb.OnRawResult(R"({"error":"user LOGGED in as different facebook user."})");
    fb.OnRawResult(R"({"cancelled":"true"})");
    // Text that cannot be parsed still raises an event, as an error that is not marked handled, so
    // a waiting login does not hang.
    fb.OnRawResult("not json");
    fb.OnRawResult(R"({"access_token":"abc"})");
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], std::make_pair(TeskResult::Error, true));
    EXPECT_EQ(results[1], std::make_pair(TeskResult::Error, true));
    EXPECT_EQ(results[2], std::make_pair(TeskResult::Error, false));
    EXPECT_EQ(results[3], std::make_pair(TeskResult::Ok, false));
    EXPECT_EQ(fb.GetAccessToken(), "abc");
}

TEST(SimAccountTest, TheSimulatorsListKeepsOnlyAccountsWithAnId) {
    struct Case {
        const char* body;
        std::vector<std::string> subs;
    };
    // The second list shows that a missing or empty sub, a number and a string are skipped one by
    // one, so sim-3 after them is still found. The last two bodies are valid JSON but not lists,
    // and give an empty result instead of a failure.
    for (const Case& c : {
             Case{R"([{"sub":"sim-1","email":"a@example.com","name":"A"},{"sub":"sim-2"}])",
                  {"sim-1", "sim-2"}},
             Case{R"([{"email":"no-id@example.com"},{"sub":""},7,"text",{"sub":"sim-3"}])", {"sim-3"}},
             Case{R"({"sub":"not-a-list"})", {}},
             Case{"null", {}},
         }) {
        const auto node = TeskJson::TryParse(c.body);
        // Parsing has to succeed even for null, so that an empty list comes from ListFromJson and
        // not from a parse error.
        ASSERT_TRUE(node) << c.body;
        std::vector<std::string> subs;
        for (const SimAccount& account : SimAccount::ListFromJson(*node)) subs.push_back(account.sub);
        EXPECT_EQ(subs, c.subs) << c.body;
    }
    const auto named =
        SimAccount::ListFromJson(TeskJson::Parse(R"([{"sub":"s","email":"e@x.com","name":"Malee"}])"));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].email, "e@x.com");
    EXPECT_EQ(named[0].name, "Malee");
}

}  // namespace
