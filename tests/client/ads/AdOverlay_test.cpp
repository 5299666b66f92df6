/*
 * Runs the advertisement manager over two simulated networks that draw through the real overlay
 * presenter, and reads the outcome back from a headless screen. The base fixture builds the
 * canvas, the popup manager and the one presenter both networks share. A test then starts the
 * manager, loads an advert, runs frames until it is ready, shows it and runs one more frame before
 * looking at the widgets. The ending travels the other way: a click, a lost canvas or a failed
 * drawing reaches the manager, which runs the caller's callback. The engine's clock is the only
 * source of time, so frames have to be run for anything timed to happen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "AdsTestRig.h"
#include "client/ads/overlay/AdOverlay.h"
#include "client/ads/overlay/AdOverlayPresenter.h"
#include "framework/app/TeskMainThread.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "support/HeadlessUiFixture.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/PresentationSetup.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

namespace {

constexpr const char* kOverlay = "Canvas/AdOverlay";
constexpr const char* kCountdown = "Canvas/AdOverlay/Header/CountdownTxt";
constexpr const char* kSkipHint = "Canvas/AdOverlay/Footer/SkipHintTxt";
constexpr const char* kCloseBt = "Canvas/AdOverlay/Footer/CloseBt";
constexpr const char* kCloseBtText = "Canvas/AdOverlay/Footer/CloseBt/Text";

// The advertisement manager over the simulated networks, drawing through
// the overlay on a headless screen; the engine's clock drives both.
class AdOverlayTest : public HeadlessUiFixture {
protected:
    explicit AdOverlayTest(RuntimePlatform platform = RuntimePlatform::LinuxPlayer)
        : HeadlessUiFixture(platform), rig(platform) {
        TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
        // The tests compare whole English texts such as "Ends in 10 s", so the language must be
        // loaded before an overlay is drawn.
        TeskLang::LoadLanguageResource("en");
        PresentationSetup::Install(engine);
        MakeCanvas();
        engine.CreateObject("PopupManager").AddComponent<PopupManager>();
        // The rig's own presenter is let go and both networks are rebuilt around the drawing one.
        // They keep the rig's shared config, so its delays and lengths still apply.
        rig.presenter = nullptr;
        presenter = std::make_shared<AdOverlayPresenter>(engine);
        rig.gg = std::make_shared<SimGgMobileAds>(rig.config, presenter);
        rig.adNet = std::make_shared<SimAdNetSdk>(rig.config, presenter);
    }

    // The manager gives up its networks before the base fixture is torn down, because they hold a
    // presenter that was built on the engine.
    void TearDown() override {
        rig.mgr.SetProviders({});
        HeadlessUiFixture::TearDown();
    }

    // Providers have to be in place before the first pump, and the pump has to come before Init,
    // so that delays are counted from the engine's present time. The final -1 allows every
    // advertisement source.
    AdsManager& Start(bool isTestAd = false, AudioManager* audio = nullptr) {
        AdsProviders providers;
        providers.gg = rig.gg;
        providers.adNet = rig.adNet;
        providers.platform = rig.platform;
        rig.mgr.SetProviders(providers);
        Pump();  // the networks learn the time, as on every frame of the game
        rig.mgr.Init(audio, true, isTestAd, -1);
        Frames(0.1f);  // Google, where it runs, reports its initialisation
        return rig.mgr;
    }
    // Runs frames for `seconds` of the engine's clock, stepping the networks
    // and the dispatcher with it, as the client manager does.
    void Frames(float seconds) {
        // Zero asks for exactly one frame, which is how the tests let a new overlay appear or a
        // destroyed object go without a chosen span of time.
        if (seconds > 0.0f)
            headless.StepFor(seconds);
        else
            headless.Step();
        Pump();
    }
    void Pump() {
        // Seconds become whole milliseconds, so 0.5 s is passed on as 500.
        rig.mgr.Update(static_cast<int64_t>(engine.GetTime().GetUnscaledTime() * 1000.0));
        // Runs after the manager's update; the tests that click and then pump once rely on the
        // callback having run by the end of this call.
        dispatcher.Update();
    }
    std::string Text(const char* path) { return driver.GetText(path).value_or("<none>"); }

    // Declared ahead of the rig, so it is built earlier and outlives the manager inside the rig.
    TeskMainThread dispatcher;
    AdsTestRig rig;
    std::shared_ptr<AdOverlayPresenter> presenter;
};

struct OverlayCase {
    const char* name;
    RuntimePlatform platform;
    TeskAdType type;
    bool isTestAd;
    float closeAtSec;  // 10 s long, skippable after 3 s
    TeskAdId expectedId;
    // How the viewer ended it. The manager reports this value for AdNet, but Completed for Google
    // in either case.
    AdShowResult expectedResult;
    const char* network;
    const char* kindText;
};

class AdOverlayCaseTest : public AdOverlayTest, public ::testing::WithParamInterface<OverlayCase> {
protected:
    // The parameter is read in the constructor because the rig needs the platform when it is
    // built.
    AdOverlayCaseTest() : AdOverlayTest(GetParam().platform) {}
};

TEST_P(AdOverlayCaseTest, CountsDownOffersTheSkipAndReportsHowItEnded) {
    const OverlayCase& c = GetParam();
    AdsManager& mgr = Start(c.isTestAd);
    mgr.LoadAd(c.type);
    Frames(0.5f);
    ASSERT_TRUE(mgr.IsAdReady(c.type));

    int calls = 0;
    TeskAdId shownId = TeskAdId::None;
    ASSERT_TRUE(mgr.ShowAd(c.type, [&](TeskAdType, TeskAdId id) {
        ++calls;
        shownId = id;
    }));
    // One frame is enough for the overlay to appear; its countdown still stands at the full 10 s.
    Frames(0.0f);
    ASSERT_TRUE(driver.IsShown(kOverlay)) << driver.GetLastError();
    EXPECT_EQ(PopupManager::Instance()->GetExtraBlockScreenCount(), 1u);  // "Loading" under the advert
    EXPECT_EQ(Text("Canvas/AdOverlay/Header/NetworkTxt"), std::string("Simulated advert from ") + c.network);
    EXPECT_EQ(Text("Canvas/AdOverlay/Content/KindTxt"), c.kindText);
    EXPECT_EQ(driver.IsShown("Canvas/AdOverlay/Header/TestTxt"), c.isTestAd);
    EXPECT_EQ(Text(kCountdown), "Ends in 10 s");
    EXPECT_EQ(Text(kSkipHint), "Skip in 3 s");
    EXPECT_FALSE(driver.IsShown(kCloseBt));
    EXPECT_FALSE(driver.Click(kCloseBt));  // nothing to press yet

    Frames(1.0f);
    EXPECT_EQ(Text(kCountdown), "Ends in 9 s");
    EXPECT_EQ(Text(kSkipHint), "Skip in 2 s");
    // One second has already run, so only the rest is added: for 3.5 that is 2.5 s more.
    Frames(c.closeAtSec - 1.0f);
    ASSERT_TRUE(driver.IsShown(kCloseBt));
    EXPECT_FALSE(driver.IsShown(kSkipHint));
    const bool isEnded = c.expectedResult == AdShowResult::Completed;
    EXPECT_EQ(Text(kCloseBtText), isEnded ? "Close" : "Skip");
    if (isEnded) {
        EXPECT_EQ(Text(kCountdown), "The advert has ended");
    }
    // Reaching the end of the countdown does not close the advert; the callback waits for the
    // click even after 10 s.
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(driver.Click(kCloseBt)) << driver.GetLastError();
    // Pumps without a frame, so the callback has to arrive although the engine's clock has not
    // moved.
    Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shownId, c.expectedId);
    Frames(0.1f);
    EXPECT_EQ(driver.Find(kOverlay), nullptr);
    EXPECT_EQ(PopupManager::Instance()->GetExtraBlockScreenCount(), 0u);
    EXPECT_FALSE(mgr.IsShowing());
    // AdNet tells how it went; Google only that it closed.
    const bool isAdNet = std::string(c.network) == "AdNet";
    EXPECT_EQ(mgr.GetLastShowResult(), isAdNet ? c.expectedResult : AdShowResult::Completed);
    // Counted again after the extra frames, to catch a second call that arrives late.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The closing times fall on both sides of the two limits: 3.5 and 4.0 are past the skip point at 3
// s but before the end, 10.2 and 11.0 are past the end at 10 s.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AdOverlayCaseTest,
    ::testing::Values(
        OverlayCase{"AdNetRewardSkipped", RuntimePlatform::LinuxPlayer, TeskAdType::Reward, false, 3.5f,
                    TeskAdId::AdNetReward, AdShowResult::Skipped, "AdNet", "Rewarded video"},
        OverlayCase{"AdNetVideoWatched", RuntimePlatform::LinuxPlayer, TeskAdType::Video, true, 10.2f,
                    TeskAdId::AdNetVideo, AdShowResult::Completed, "AdNet", "Video advert"},
        OverlayCase{"GoogleRewardSkipped", RuntimePlatform::Android, TeskAdType::Reward, true, 4.0f,
                    TeskAdId::GgReward, AdShowResult::Skipped, "Google", "Rewarded video"},
        OverlayCase{"GooglePictureWatched", RuntimePlatform::Android, TeskAdType::Image, false, 11.0f,
                    TeskAdId::GgIstImage, AdShowResult::Completed, "Google", "Picture advert"}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

struct SoundCase {
    const char* name;
    bool isBgmOn;
    float bgmVol;
    bool isSfxOn;
    float sfxVol;
    bool isGgMuted;
    // The volume Google should get; it is not compared in a case that expects muting.
    float ggVolume;
};

class AdSoundTest : public AdOverlayTest, public ::testing::WithParamInterface<SoundCase> {
protected:
    AdSoundTest() : AdOverlayTest(RuntimePlatform::Android) {}
    SettingsData settings;
};

// The game goes silent while an advert shows; Google's video plays at the
// game's sound volume, or muted when the game has none.
TEST_P(AdSoundTest, TheGameIsSilentWhileAnAdvertShowsAndGooglePlaysAtItsVolume) {
    const SoundCase& c = GetParam();
    settings._isBgmOn = c.isBgmOn;
    settings._bgmVol = c.bgmVol;
    settings._isSfxOn = c.isSfxOn;
    settings._sfxVol = c.sfxVol;
    auto& audio = engine.CreateObject("AudioManager").AddComponent<AudioManager>();
    audio.Init(settings);
    // A level other than full, so the last check proves that the earlier volume came back and not
    // merely some default.
    engine.GetAudio().SetMasterVolume(0.8f);
    AdsManager& mgr = Start(false, &audio);
    mgr.LoadAd(TeskAdType::Video);
    Frames(0.5f);
    ASSERT_TRUE(mgr.ShowAd(TeskAdType::Video, {}));
    // No frame has run since ShowAd, so the silence must begin within that call.
    EXPECT_TRUE(audio.IsMute());
    EXPECT_FLOAT_EQ(engine.GetAudio().GetMasterVolume(), 0.0f);
    EXPECT_EQ(rig.gg->IsAppMuted(), c.isGgMuted);
    if (!c.isGgMuted) {
        EXPECT_FLOAT_EQ(rig.gg->GetAppVolume(), c.ggVolume);
    }
    // Four seconds is past the 3 s skip point, so the button is there to be clicked.
    Frames(4.0f);
    ASSERT_TRUE(driver.Click(kCloseBt)) << driver.GetLastError();
    // Sound returns within the click itself, before the manager is pumped again.
    EXPECT_FALSE(audio.IsMute());
    EXPECT_FLOAT_EQ(engine.GetAudio().GetMasterVolume(), 0.8f);
}

// Music volume is used when music is on and above zero, otherwise the effects volume. "Music" has
// 0.6 and 0.3 and gives 0.6, "MusicAtZero" has 0.0 and 0.4 and gives 0.4, and with both switched
// off Google is muted.
INSTANTIATE_TEST_SUITE_P(Settings, AdSoundTest,
                         ::testing::Values(SoundCase{"Music", true, 0.6f, true, 0.3f, false, 0.6f},
                                           SoundCase{"EffectsOnly", false, 0.6f, true, 0.3f, false, 0.3f},
                                           SoundCase{"MusicAtZero", true, 0.0f, true, 0.4f, false, 0.4f},
                                           SoundCase{"Nothing", false, 0.6f, false, 0.3f, true, 0.0f}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AdOverlayTest, AnOverlayRemovedWithItsSceneStillEndsTheAdvertisement) {
    AdsManager& mgr = Start();
    mgr.LoadAd(TeskAdType::Reward);
    Frames(0.5f);
    int calls = 0;
    ASSERT_TRUE(mgr.ShowAd(TeskAdType::Reward, [&](TeskAdType, TeskAdId) { ++calls; }));
    Frames(0.0f);
    ASSERT_NE(driver.Find(kOverlay), nullptr);
    // The overlay is a child of the canvas and goes with it, so no button is left that could end
    // the advert.
    driver.Find("Canvas")->Destroy();
    Frames(0.0f);
    Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(mgr.IsShowing());
    // Losing the overlay counts as a skip, not as a failure, since the advert had been on the
    // screen.
    EXPECT_EQ(mgr.GetLastShowResult(), AdShowResult::Skipped);
}

TEST_F(AdOverlayTest, WithoutACanvasTheAdvertisementEndsAtOnceAsFailed) {
    AdsManager& mgr = Start();
    mgr.LoadAd(TeskAdType::Video);
    Frames(0.5f);
    // The canvas goes after the load but before the show, so the advert is ready and only the
    // drawing can fail.
    driver.Find("Canvas")->Destroy();
    Frames(0.0f);
    int calls = 0;
    // ShowAd still accepts the request; the failure arrives afterwards through the callback and
    // the last result.
    ASSERT_TRUE(mgr.ShowAd(TeskAdType::Video, [&](TeskAdType, TeskAdId) { ++calls; }));
    Frames(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mgr.GetLastShowResult(), AdShowResult::Failed);
}

}  // namespace
