#include "ClientFixture.h"
#include "platform/engine/object/GameObject.h"
#include "platform/testing/UiDriver.h"

using namespace platform;

namespace {

constexpr const char* kOverlay = "Canvas/AdOverlay";
constexpr const char* kCloseBt = "Canvas/AdOverlay/Footer/CloseBt";

// A kind that fills quickly: 2 s long, skippable after 1 s.
JsonNode Fills() {
    return TeskJson::Parse(R"({"load": "fill", "delayMs": 50, "durationSec": 2, "skipAfterSec": 1})");
}
JsonNode NoFill() {
    return TeskJson::Parse(R"({"load": "noFill", "delayMs": 50})");
}

// The automatic advertisements of the client session through the
// simulated networks and the advert overlay.
class AutoAdvertsTest : public ClientFixture {
protected:
    explicit AutoAdvertsTest(RuntimePlatform platform = RuntimePlatform::LinuxPlayer)
        : ClientFixture(platform) {
        config["adSim"] = JsonNode::object();
        config["adSim"]["initDelayMs"] = 20;
        config["adSrcFlag"] = -1;  // as the reference master sends; the fake sends 0
    }

    // Connected, with the player's effects loaded (none of them RemoveAds).
    ClientManager& StartWithEffects() {
        ClientManager& m = StartConnected();
        m._loadData._isChaEffLoad = true;
        ReplaceCanvas();
        return m;
    }
    // This fixture opens the login scene before the UI toolkit is set up,
    // so the scene's canvas is an empty object: the adverts get a working
    // one, screen-wide, that pointers can hit.
    void ReplaceCanvas() {
        Engine& engine = App().GetEngine();
        if (GameObject* canvas = engine.FindObject("Canvas")) canvas->Destroy();
        App().Step();
        engine.Instantiate(TeskJson::Parse(R"({"name": "Canvas", "components": [{"type": "RectTransform"},
            {"type": "Canvas"}, {"type": "GraphicRaycaster"}]})"));
    }
    // The PYER_ACTION payloads the master received: action, type, id.
    std::vector<std::array<int, 3>> ViewAdActions() {
        std::vector<std::array<int, 3>> actions;
        for (const ByteArray& payload : master.ReceivedWithId(139)) {
            TeskByte reader(payload);
            reader.ReadByte();
            const int action = reader.ReadInt();
            const int type = reader.ReadByte();
            actions.push_back({action, type, reader.ReadByte()});
        }
        return actions;
    }
    bool CloseAfterSkipDelay(UiDriver& driver) {
        App().StepFor(1.1f);
        return driver.Click(kCloseBt);
    }
};

TEST_F(AutoAdvertsTest, TheAdvertOverlayShowsBetweenScenesAndItsEndIsReported) {
    config["adSim"]["adNetVideo"] = Fills();
    ClientManager& m = StartWithEffects();
    m.LoadAutoShowAd();
    ASSERT_EQ(m._autoShowAdType, TeskAdType::Video);
    ASSERT_TRUE(PumpUntil([&] { return m._adsMgr.IsAdReady(TeskAdType::Video); }));

    int finished = 0;
    ASSERT_TRUE(m.ShowAutoShowAd([&] { ++finished; }));
    UiDriver driver(App());
    App().Step();
    ASSERT_TRUE(driver.IsShown(kOverlay)) << driver.GetLastError();
    EXPECT_TRUE(driver.IsTextShown("Simulated advert from AdNet"));
    EXPECT_FALSE(m.ShowAutoShowAd([&] { ++finished; }));  // one a minute
    ASSERT_TRUE(CloseAfterSkipDelay(driver)) << driver.GetLastError();
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(WaitMaster(139));
    EXPECT_EQ(ViewAdActions().back(), (std::array<int, 3>{1, 2, 1}));  // ViewAd, Video, AdNetVideo
    EXPECT_EQ(m._autoShowAdCount, 1);
}

TEST_F(AutoAdvertsTest, WithoutFillTheSceneGoesOnAtOnceAndNothingIsReported) {
    config["adSim"]["adNetVideo"] = NoFill();
    ClientManager& m = StartWithEffects();
    m.LoadAutoShowAd();
    PumpFor(300);
    int next = 0;
    m.ShowAutoShowAdThen([&] { ++next; });
    EXPECT_EQ(next, 1);
    UiDriver driver(App());
    App().Step();
    EXPECT_EQ(driver.Find(kOverlay), nullptr);
    EXPECT_EQ(m._autoShowAdCount, 0);
    PumpFor(200);
    EXPECT_TRUE(master.ReceivedWithId(139).empty());
}

TEST_F(AutoAdvertsTest, ASceneWaitingForTheAdvertGoesOnOnlyOnceItCloses) {
    config["adSim"]["adNetVideo"] = Fills();
    ClientManager& m = StartWithEffects();
    m.LoadAutoShowAd();
    ASSERT_TRUE(PumpUntil([&] { return m._adsMgr.IsAdReady(TeskAdType::Video); }));
    int next = 0;
    m.ShowAutoShowAdThen([&] { ++next; });
    EXPECT_EQ(next, 0);
    UiDriver driver(App());
    App().Step();

    ASSERT_TRUE(driver.IsShown(kOverlay)) << driver.GetLastError();
    ASSERT_TRUE(CloseAfterSkipDelay(driver)) << driver.GetLastError();
    EXPECT_EQ(next, 1);
    // The next one is prepared: the count moved on to a picture.
    EXPECT_EQ(m._autoShowAdType, TeskAdType::Image);
}

TEST_F(AutoAdvertsTest, TheLocalBlockChangesThePackagedOneAndAMalformedOneChangesNothing) {
    // Valid: only what it names changes.
    config["adSim"]["adNetVideo"] = Fills();
    ClientManager& m = StartClient();
    EXPECT_EQ(m.GetAdSimConfig().Kind(AdSimKindId::AdNetVideo).load, AdSimLoad::Fill);
    EXPECT_FLOAT_EQ(m.GetAdSimConfig().Kind(AdSimKindId::AdNetVideo).durationSec, 2.0f);
    EXPECT_EQ(m.GetAdSimConfig().Kind(AdSimKindId::AdNetReward).delayMs, 1500);  // packaged
    StopClient();

    for (const JsonNode& broken : {TeskJson::Parse(R"("noFill")"),
                                   TeskJson::Parse(R"({"adNetReward": {"load": "maybe", "delayMs": -1}})")}) {
        SCOPED_TRACE(TeskJson::ToText(broken));
        config["adSim"] = broken;
        ClientManager& client = StartClient();
        const AdSimKind& reward = client.GetAdSimConfig().Kind(AdSimKindId::AdNetReward);
        EXPECT_EQ(reward.load, AdSimLoad::Fill);
        EXPECT_EQ(reward.delayMs, 1500);
        EXPECT_EQ(client.GetAdSimConfig().Kind(AdSimKindId::AdNetVideo).load, AdSimLoad::NoFill);
        EXPECT_TRUE(WaitEvent("connected"));  // the client runs on
        StopClient();
        events.clear();
    }
}

TEST_F(AutoAdvertsTest, AnAdvertOutlivingItsSceneIsReportedWithoutCallingIntoTheSceneThatAsked) {
    config["adSim"]["adNetVideo"] = Fills();
    ClientManager& m = StartWithEffects();
    m.LoadAutoShowAd();
    ASSERT_TRUE(PumpUntil([&] { return m._adsMgr.IsAdReady(TeskAdType::Video); }));
    int next = 0;
    m.ShowAutoShowAdThen([&] { ++next; });
    App().Step();
    ASSERT_TRUE(m._adsMgr.IsShowing());
    m.LoadScene(TCScene::Home);  // the overlay goes with the login scene's canvas
    ASSERT_TRUE(PumpUntil([&] { return !m._adsMgr.IsShowing(); }));
    EXPECT_EQ(m._adsMgr.GetLastShowResult(), AdShowResult::Skipped);
    ASSERT_TRUE(WaitMaster(139));
    EXPECT_EQ(ViewAdActions().back(), (std::array<int, 3>{1, 2, 1}));
    PumpFor(100);
    EXPECT_EQ(next, 0);
}

class AndroidAutoAdvertsTest : public AutoAdvertsTest {
protected:
    AndroidAutoAdvertsTest() : AutoAdvertsTest(RuntimePlatform::Android) {}
};

TEST_F(AndroidAutoAdvertsTest, APictureThatGoogleCannotFillBecomesAnAdNetVideo) {
    config["adSim"]["ggImage"] = NoFill();
    config["adSim"]["ggVideo"] = NoFill();
    config["adSim"]["adNetVideo"] = Fills();
    ClientManager& m = StartWithEffects();
    ASSERT_TRUE(PumpUntil([&] { return m._adsMgr.IsGgAdInited(); }));
    m._autoShowAdCount = 1;  // odd: a picture
    m.LoadAutoShowAd();
    ASSERT_EQ(m._autoShowAdType, TeskAdType::Image);
    // Google's failure prepares AdNet, whose video placement then fills.
    ASSERT_TRUE(PumpUntil([&] { return m._adsMgr.IsAdReady(TeskAdType::Video); }));
    EXPECT_FALSE(m._adsMgr.IsAdReady(TeskAdType::Image));

    int finished = 0;
    ASSERT_TRUE(m.ShowAutoShowAd([&] { ++finished; }));
    UiDriver driver(App());
    App().Step();
    ASSERT_TRUE(driver.IsShown(kOverlay)) << driver.GetLastError();
    ASSERT_TRUE(CloseAfterSkipDelay(driver)) << driver.GetLastError();
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(WaitMaster(139));
    EXPECT_EQ(ViewAdActions().back(), (std::array<int, 3>{1, 2, 1}));  // asked again as a Video
    // Google's video failed on the way: the fallback is on and remembered.
    EXPECT_TRUE(PumpUntil([&] { return m._adsMgr.IsAdFallback(); }));
    EXPECT_EQ(TeskPref::GetInt("isAdFallback", 0), 1);
}

}  // namespace
