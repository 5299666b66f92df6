/*
 * Drives the advertisement manager with a clock moved by hand and a presenter that records each
 * advert and closes it when the test says so. The usual path is to set what each simulated kind
 * answers, start the manager, let Google initialise, load, advance past the delays, show and
 * close. The groups follow that path: when a load becomes ready, what the caller learns when an
 * advert closes, which network and kind is chosen, and when AdNet stands in for Google. Each test
 * builds its own rig, and the fallback state also lives in a stored preference that the manager
 * reads and writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "AdsTestRig.h"

namespace {

const std::string kVideo(AdsSettings::kAdNetVideoPlacement);
const std::string kReward(AdsSettings::kAdNetRewardPlacement);

// ---- Loading: every kind, every outcome, after its delay ----

struct LoadCase {
    const char* name;
    RuntimePlatform platform;
    TeskAdType type;
    // Must be the simulated slot that serves the type on this platform: the test sets the outcome
    // by kind but asks for it by type.
    AdSimKindId kind;
    AdSimLoad load;
    // At least 1 in a Google case, because the test first stops one millisecond short of it.
    int32_t delayMs;
};

class AdLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(AdLoadTest, ReadyExactlyWhenTheDelayHasPassedAndTheRequestFilled) {
    const LoadCase& c = GetParam();
    AdsTestRig rig(c.platform);
    // The last two values are a length of 5 s and a skip allowed from the start; loading does not
    // depend on them.
    rig.Kind(c.kind) = AdSimKind{c.load, c.delayMs, 5.0f, 0.0f};
    AdsManager& mgr = rig.Start();
    const bool isGoogle = c.platform != RuntimePlatform::LinuxPlayer;
    if (isGoogle) rig.InitGoogle();
    ASSERT_EQ(mgr.IsGgAdInited(), isGoogle);

    mgr.LoadAd(c.type);
    // AdNet loads its placements only once it has initialised.
    const int64_t wait = isGoogle ? c.delayMs : rig.config->initDelayMs + c.delayMs;
    // Checks both sides of the moment. With a delay of 300 on Google the advert is not ready at
    // 299 and is ready at 300; on AdNet the initialisation delay is added first.
    rig.Advance(wait - 1);
    EXPECT_FALSE(mgr.IsAdReady(c.type));
    rig.Advance(1);
    // NoFill and Error look the same from here: the advert just never becomes ready.
    EXPECT_EQ(mgr.IsAdReady(c.type), c.load == AdSimLoad::Fill);
    // An image interstitial is ready only as itself, never as a video.
    if (c.type == TeskAdType::Image) {
        EXPECT_FALSE(mgr.IsAdReady(TeskAdType::Video));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdLoadTest,
    ::testing::Values(LoadCase{"GgImageFill", RuntimePlatform::Android, TeskAdType::Image,
                               AdSimKindId::GgImage, AdSimLoad::Fill, 300},
                      LoadCase{"GgImageNoFill", RuntimePlatform::Android, TeskAdType::Image,
                               AdSimKindId::GgImage, AdSimLoad::NoFill, 300},
                      LoadCase{"GgVideoFill", RuntimePlatform::IPhonePlayer, TeskAdType::Video,
                               AdSimKindId::GgVideo, AdSimLoad::Fill, 1200},
                      LoadCase{"GgVideoError", RuntimePlatform::Android, TeskAdType::Video,
                               AdSimKindId::GgVideo, AdSimLoad::Error, 10},
                      LoadCase{"GgRewardFill", RuntimePlatform::Android, TeskAdType::Reward,
                               AdSimKindId::GgReward, AdSimLoad::Fill, 2000},
                      LoadCase{"GgRewardNoFill", RuntimePlatform::Android, TeskAdType::Reward,
                               AdSimKindId::GgReward, AdSimLoad::NoFill, 2000},
                      LoadCase{"AdNetVideoFill", RuntimePlatform::LinuxPlayer, TeskAdType::Video,
                               AdSimKindId::AdNetVideo, AdSimLoad::Fill, 700},
                      LoadCase{"AdNetVideoNoFill", RuntimePlatform::LinuxPlayer, TeskAdType::Video,
                               AdSimKindId::AdNetVideo, AdSimLoad::NoFill, 700},
                      LoadCase{"AdNetRewardFill", RuntimePlatform::LinuxPlayer, TeskAdType::Reward,
                               AdSimKindId::AdNetReward, AdSimLoad::Fill, 1},
                      LoadCase{"AdNetRewardError", RuntimePlatform::LinuxPlayer, TeskAdType::Reward,
                               AdSimKindId::AdNetReward, AdSimLoad::Error, 1}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(AdsManagerTest, DesktopUsesOnlyAdNetAndOnlyWhenAdvertisementsAreEnabled) {
    {
        // With advertisements disabled, a load must not even initialise AdNet, however long the
        // clock runs.
        AdsTestRig rig;
        AdsManager& mgr = rig.Start(false);
        mgr.LoadAd(TeskAdType::Video);
        rig.Advance(1000);
        EXPECT_EQ(rig.adNet->GetInitializeCount(), 0);
        EXPECT_FALSE(mgr.ShowAd(TeskAdType::Video, {}));
    }
    AdsTestRig rig;
    AdsManager& mgr = rig.Start();
    EXPECT_FALSE(mgr.IsGgAdEnable());  // Google runs on phones only
    // Only a picture is asked for, and AdNet has none. The request still initialises AdNet, which
    // then loads both of its placements, so the video and the reward become ready without being
    // requested.
    mgr.LoadAd(TeskAdType::Image);
    rig.Advance(1000);
    EXPECT_EQ(rig.gg->GetLoadCount(AdSimKindId::GgImage), 0);
    EXPECT_EQ(rig.adNet->GetInitializeCount(), 1);
    EXPECT_EQ(rig.adNet->GetGameId(), AdsSettings::kAdNetGameIdOther);
    EXPECT_FALSE(mgr.IsAdReady(TeskAdType::Image));
    EXPECT_TRUE(mgr.IsAdReady(TeskAdType::Video));
    EXPECT_TRUE(mgr.IsAdReady(TeskAdType::Reward));
}

TEST(AdsManagerTest, TestModeUsesGooglesTestUnitsAndMarksTheAdvertisement) {
    AdsTestRig rig(RuntimePlatform::Android);
    // The third argument turns on test mode; the first two enable advertisements and allow every
    // source.
    AdsManager& mgr = rig.Start(true, -1, true);
    rig.InitGoogle();
    EXPECT_EQ(rig.gg->GetAppId(), AdsSettings::kGgTestAndroid.appId);
    mgr.LoadAd(TeskAdType::Video);
    rig.Advance(100);
    ASSERT_TRUE(mgr.ShowAd(TeskAdType::Video, {}));
    ASSERT_EQ(rig.presenter->shown.size(), 1u);
    // The mark travels with the presentation, so whatever draws the advert can show that it is a
    // test.
    EXPECT_TRUE(rig.presenter->shown[0].isTest);
    EXPECT_EQ(rig.presenter->shown[0].network, "Google");
}

// ---- Showing: completed or skipped, the caller told once either way ----

struct ShowCase {
    const char* name;
    RuntimePlatform platform;
    TeskAdType type;
    TeskAdId expectedId;
    // What the viewer did, as the presenter passes it to the network.
    AdShowResult closedAs;
    // What the manager reports: Google tells only that the ad closed.
    AdShowResult reported;
};

class AdShowTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(AdShowTest, TheCallbackRunsOnceWhenTheAdvertisementCloses) {
    const ShowCase& c = GetParam();
    AdsTestRig rig(c.platform);
    AdsManager& mgr = rig.Start();
    // Called in the desktop cases too, where Google takes no part.
    rig.InitGoogle();
    mgr.LoadAd(c.type);
    // Long enough for either network under the rig's default delays, including AdNet's
    // initialisation.
    rig.Advance(200);
    ASSERT_TRUE(mgr.IsAdReady(c.type));

    int calls = 0;
    // Both start as None, so a callback that passes nothing useful cannot match the expected
    // values.
    TeskAdType gotType = TeskAdType::None;
    TeskAdId gotId = TeskAdId::None;
    ASSERT_TRUE(mgr.ShowAd(c.type, [&](TeskAdType type, TeskAdId id) {
        ++calls;
        gotType = type;
        gotId = id;
    }));
    EXPECT_TRUE(mgr.IsShowing());
    // The refused second request brings an empty callback, which must not replace the first one;
    // the counts below would show it.
    EXPECT_FALSE(mgr.ShowAd(c.type, {}));  // one at a time
    ASSERT_TRUE(rig.presenter->IsOpen());
    EXPECT_EQ(rig.presenter->shown.back().kind, c.type);
    rig.Advance(5000);
    EXPECT_EQ(calls, 0);  // only the viewer ends it

    rig.presenter->Close(c.closedAs);
    // The callback is expected after the manager has been stepped once more, not inside Close.
    rig.Advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gotType, c.type);
    EXPECT_EQ(gotId, c.expectedId);
    EXPECT_FALSE(mgr.IsShowing());
    EXPECT_EQ(mgr.GetLastShowResult(), c.reported);
    // A long further run shows that the finished advert is not reported a second time.
    rig.Advance(1000);
    EXPECT_EQ(calls, 1);
}

// The two columns of results differ only in "GgRewardSkipped": the viewer skips, yet Google's
// closing is reported as Completed.
INSTANTIATE_TEST_SUITE_P(
    Networks, AdShowTest,
    ::testing::Values(ShowCase{"AdNetRewardCompleted", RuntimePlatform::LinuxPlayer, TeskAdType::Reward,
                               TeskAdId::AdNetReward, AdShowResult::Completed, AdShowResult::Completed},
                      // The reward rule: a skipped rewarded advertisement still ends with the callback.
                      ShowCase{"AdNetRewardSkipped", RuntimePlatform::LinuxPlayer, TeskAdType::Reward,
                               TeskAdId::AdNetReward, AdShowResult::Skipped, AdShowResult::Skipped},
                      ShowCase{"AdNetVideoSkipped", RuntimePlatform::LinuxPlayer, TeskAdType::Video,
                               TeskAdId::AdNetVideo, AdShowResult::Skipped, AdShowResult::Skipped},
                      ShowCase{"GgRewardSkipped", RuntimePlatform::Android, TeskAdType::Reward,
                               TeskAdId::GgReward, AdShowResult::Skipped, AdShowResult::Completed},
                      ShowCase{"GgVideoCompleted", RuntimePlatform::Android, TeskAdType::Video,
                               TeskAdId::GgIstVideo, AdShowResult::Completed, AdShowResult::Completed},
                      ShowCase{"GgImageCompleted", RuntimePlatform::IPhonePlayer, TeskAdType::Image,
                               TeskAdId::GgIstImage, AdShowResult::Completed, AdShowResult::Completed}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST(AdsManagerTest, AShownPlacementLoadsAgainAndAShownInterstitialIsRequestedAnew) {
    AdsTestRig rig(RuntimePlatform::Android);
    AdsManager& mgr = rig.Start();
    rig.InitGoogle();
    mgr.LoadAd(TeskAdType::Video);
    rig.Advance(100);
    ASSERT_TRUE(mgr.ShowAd(TeskAdType::Video, {}));
    rig.presenter->Close(AdShowResult::Completed);
    // A Google advert is spent once shown, and nothing replaces it until LoadAd is called again.
    EXPECT_FALSE(mgr.IsAdReady(TeskAdType::Video));
    mgr.LoadAd(TeskAdType::Video);
    EXPECT_EQ(rig.gg->GetLoadCount(AdSimKindId::GgVideo), 2);
    rig.Advance(100);
    EXPECT_TRUE(mgr.IsAdReady(TeskAdType::Video));

    AdsTestRig desk;
    AdsManager& deskMgr = desk.Start();
    deskMgr.LoadAd(TeskAdType::Reward);
    desk.Advance(150);
    ASSERT_TRUE(deskMgr.ShowAd(TeskAdType::Reward, {}));
    desk.presenter->Close(AdShowResult::Skipped);
    // AdNet behaves differently: closing the advert starts the second load by itself, with no
    // LoadAd in between.
    EXPECT_EQ(desk.adNet->GetLoadCount(kReward), 2);
    EXPECT_FALSE(deskMgr.IsAdReady(TeskAdType::Reward));
    // Shorter than the first wait of 150, because AdNet is already initialised and only the load
    // delay is left.
    desk.Advance(100);
    EXPECT_TRUE(deskMgr.IsAdReady(TeskAdType::Reward));
}

TEST(AdsManagerTest, AnAdNetPlacementThatDidNotFillIsTriedAgainLater) {
    AdsTestRig rig;
    rig.Kind(AdSimKindId::AdNetReward).load = AdSimLoad::NoFill;
    AdsManager& mgr = rig.Start();
    mgr.LoadAd(TeskAdType::Reward);
    rig.Advance(150);
    EXPECT_FALSE(mgr.IsAdReady(TeskAdType::Reward));
    EXPECT_EQ(rig.adNet->GetLoadCount(kReward), 1);
    // Changed after the network was built. The network shares this config and looks at it for each
    // load, so the retry fills.
    rig.Kind(AdSimKindId::AdNetReward).load = AdSimLoad::Fill;
    // One millisecond before the retry is due the count is still 1. The next millisecond starts
    // the second request, and the 100 after it let that request fill.
    rig.Advance(SimAdNetSdk::kRetryMs - 1);
    EXPECT_EQ(rig.adNet->GetLoadCount(kReward), 1);
    rig.Advance(1 + 100);
    EXPECT_EQ(rig.adNet->GetLoadCount(kReward), 2);
    EXPECT_TRUE(mgr.IsAdReady(TeskAdType::Reward));
}

TEST(AdsManagerTest, APresenterThatCannotDrawEndsTheAdvertisementAsFailed) {
    // Refuses every advert and drops the closing callback, so the network has to end the advert by
    // itself.
    class RefusingPresenter : public IAdPresenter {
    public:
        bool Present(const AdPresentation&, ClosedCallback) override { return false; }
    };
    AdsTestRig rig;
    rig.presenter = nullptr;
    auto refusing = std::make_shared<RefusingPresenter>();
    rig.adNet = std::make_shared<SimAdNetSdk>(rig.config, refusing);
    AdsProviders providers;
    // Only AdNet is handed over; the manager has to work with the other providers left empty.
    providers.adNet = rig.adNet;
    rig.mgr.SetProviders(providers);
    rig.mgr.Init(nullptr, true, false, -1);
    // Steps the manager once without moving the clock, before the first load is requested.
    rig.Advance(0);
    rig.mgr.LoadAd(TeskAdType::Video);
    rig.Advance(150);
    int calls = 0;
    // The placement had loaded, so the request is accepted. That the presenter refused is learned
    // only through the callback and the last result.
    ASSERT_TRUE(rig.mgr.ShowAd(TeskAdType::Video, [&](TeskAdType, TeskAdId) { ++calls; }));
    rig.Advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(rig.mgr.IsShowing());
    EXPECT_EQ(rig.mgr.GetLastShowResult(), AdShowResult::Failed);
}

// ---- Choosing what to show ----

struct ResolveCase {
    const char* name;
    // What each simulated load answers, Google's three kinds first and then AdNet's two.
    AdSimLoad ggImage, ggVideo, ggReward, adNetVideo, adNetReward;
    TeskAdType asked;
    TeskAdId expected;  // None: ShowAd refuses
};

class AdResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(AdResolveTest, ShowsTheFirstAvailableInTheOrderOfItsType) {
    const ResolveCase& c = GetParam();
    AdsTestRig rig(RuntimePlatform::Android);
    rig.Kind(AdSimKindId::GgImage).load = c.ggImage;
    rig.Kind(AdSimKindId::GgVideo).load = c.ggVideo;
    rig.Kind(AdSimKindId::GgReward).load = c.ggReward;
    rig.Kind(AdSimKindId::AdNetVideo).load = c.adNetVideo;
    rig.Kind(AdSimKindId::AdNetReward).load = c.adNetReward;
    AdsManager& mgr = rig.Start();
    rig.InitGoogle();
    // Everything is loaded, whatever is asked for later, so the choice depends on the answers
    // alone and not on what was requested.
    for (TeskAdType type : {TeskAdType::Image, TeskAdType::Video, TeskAdType::Reward}) mgr.LoadAd(type);
    rig.Advance(100);  // Google answers; a failure starts AdNet
    // Needs a step of its own: AdNet begins only when Google's failure has been handled, so its
    // delays count from there.
    rig.Advance(200);  // AdNet initialises and loads its placements

    // Stays None when ShowAd refuses, which is also the expected value in those cases.
    TeskAdId shownId = TeskAdId::None;
    const bool isShown = mgr.ShowAd(c.asked, [&](TeskAdType, TeskAdId id) { shownId = id; });
    EXPECT_EQ(isShown, c.expected != TeskAdId::None);
    if (isShown) {
        rig.presenter->Close(AdShowResult::Completed);
        rig.Advance(1);
    }
    EXPECT_EQ(shownId, c.expected);
}

// Short names keep each row of the table on a line or two. They stand in the order of the fields:
// picture, video and reward from Google, then video and reward from AdNet.
constexpr AdSimLoad F = AdSimLoad::Fill;
constexpr AdSimLoad N = AdSimLoad::NoFill;
constexpr AdSimLoad E = AdSimLoad::Error;

// A reward is looked for at Google, then at AdNet. A video is looked for as Google's video, then
// AdNet's video, then Google's picture. With F, E, F, F, F the video comes from AdNet although a
// picture is ready, and with F, N, F, N, F only the picture is left. A picture has no substitute.
INSTANTIATE_TEST_SUITE_P(
    Order, AdResolveTest,
    ::testing::Values(
        ResolveCase{"RewardFromGoogleFirst", F, F, F, F, F, TeskAdType::Reward, TeskAdId::GgReward},
        ResolveCase{"RewardFromAdNetWhenGoogleFails", F, F, N, F, F, TeskAdType::Reward,
                    TeskAdId::AdNetReward},
        // A rewarded request never falls back to a video or a picture.
        ResolveCase{"RewardNeverBecomesAVideo", F, F, N, F, N, TeskAdType::Reward, TeskAdId::None},
        ResolveCase{"VideoFromGoogleFirst", F, F, F, F, F, TeskAdType::Video, TeskAdId::GgIstVideo},
        ResolveCase{"VideoFromAdNetWhenGoogleFails", F, E, F, F, F, TeskAdType::Video, TeskAdId::AdNetVideo},
        // A video request falls back to a picture.
        ResolveCase{"VideoFallsBackToAPicture", F, N, F, N, F, TeskAdType::Video, TeskAdId::GgIstImage},
        ResolveCase{"VideoWithNothingAvailable", N, N, F, N, F, TeskAdType::Video, TeskAdId::None},
        ResolveCase{"PictureOnlyFromGoogle", N, F, F, F, F, TeskAdType::Image, TeskAdId::None},
        ResolveCase{"Picture", F, F, F, F, F, TeskAdType::Image, TeskAdId::GgIstImage}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

TEST(AdsManagerTest, NoTypeAndDisabledAdvertisementsAreRefused) {
    AdsTestRig rig(RuntimePlatform::Android);
    AdsManager& mgr = rig.Start();
    rig.InitGoogle();
    mgr.LoadAd(TeskAdType::Image);
    rig.Advance(100);
    EXPECT_FALSE(mgr.ShowAd(TeskAdType::None, {}));
    EXPECT_FALSE(mgr.IsAdReady(TeskAdType::None));
    // Init may be called again on a running manager. It changes what may be shown but does not
    // throw away adverts that are already loaded.
    mgr.Init(nullptr, false, false, -1);  // the server turned them off
    EXPECT_FALSE(mgr.ShowAd(TeskAdType::Image, {}));
    EXPECT_TRUE(mgr.IsAdReady(TeskAdType::Image));  // what was loaded stays
}

// ---- The fallback to AdNet while Google fails ----

TEST(AdsFallbackTest, AGoogleRewardFailureTurnsOnTheFallbackAndASuccessTurnsItOff) {
    AdsTestRig rig(RuntimePlatform::Android);
    // The failing kind has to be the one requested below, since the fallback is switched by the
    // outcome of a load.
    rig.Kind(AdSimKindId::GgReward).load = AdSimLoad::Error;
    AdsManager& mgr = rig.Start();
    rig.InitGoogle();
    mgr.LoadAd(TeskAdType::Reward);
    EXPECT_EQ(rig.adNet->GetInitializeCount(), 0);  // Google is tried alone first
    // Google's answer arrives here, and in the same step the manager turns the fallback on, stores
    // it and initialises AdNet.
    rig.Advance(100);
    EXPECT_TRUE(mgr.IsAdFallback());
    EXPECT_EQ(TeskPref::GetInt(AdsManager::kFallbackPref, 0), 1);
    EXPECT_EQ(rig.adNet->GetInitializeCount(), 1);
    // Covers AdNet's initialisation and its load, counted from the moment Google failed.
    rig.Advance(150);
    EXPECT_TRUE(mgr.IsAdReady(TeskAdType::Reward));  // through AdNet

    rig.Kind(AdSimKindId::GgReward).load = AdSimLoad::Fill;
    // Google is asked again although AdNet's reward is ready, which is what gives the fallback a
    // chance to end.
    mgr.LoadAd(TeskAdType::Reward);
    rig.Advance(100);
    EXPECT_FALSE(mgr.IsAdFallback());
    // The key is removed, not set to 0, so the stored state is the same as before the first
    // failure.
    EXPECT_FALSE(TeskPref::HasKey(AdsManager::kFallbackPref));
}

TEST(AdsFallbackTest, TheStoredFallbackPreparesAdNetAlongsideGoogleFromTheFirstLoad) {
    AdsTestRig rig(RuntimePlatform::Android);
    // Written before Start, because the manager already reports the fallback when Start returns.
    TeskPref::SetInt(AdsManager::kFallbackPref, 1);
    AdsManager& mgr = rig.Start();
    EXPECT_TRUE(mgr.IsAdFallback());
    rig.InitGoogle();
    mgr.LoadAd(TeskAdType::Video);
    // The clock has not moved since LoadAd, so both networks are asked in that one call and AdNet
    // does not wait for Google to fail.
    EXPECT_EQ(rig.adNet->GetInitializeCount(), 1);
    EXPECT_EQ(rig.gg->GetLoadCount(AdSimKindId::GgVideo), 1);
}

// A missing picture is a weaker sign than a missing reward or video: AdNet is prepared for this
// session, but the remembered fallback stays off.
TEST(AdsFallbackTest, AnImageFailurePreparesAdNetWithoutTurningOnTheFallback) {
    AdsTestRig rig(RuntimePlatform::Android);
    rig.Kind(AdSimKindId::GgImage).load = AdSimLoad::NoFill;
    AdsManager& mgr = rig.Start();
    rig.InitGoogle();
    mgr.LoadAd(TeskAdType::Image);
    rig.Advance(100);
    EXPECT_FALSE(mgr.IsAdFallback());
    EXPECT_EQ(rig.adNet->GetInitializeCount(), 1);
}

struct SourceCase {
    const char* name;
    // A set of bits: 1 allows Google, 2 allows AdNet, and -1 has every bit set, so it allows both.
    int32_t adSrcFlag;
    bool isEnable;
    bool expectGoogle;
    bool expectAdNet;
};

class AdSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(AdSourceTest, OnlyTheAllowedNetworksAreSetUp) {
    const SourceCase& c = GetParam();
    AdsTestRig rig(RuntimePlatform::Android);
    // Google has to fail, because with the fallback off that failure is what brings AdNet in when
    // both are allowed.
    rig.Kind(AdSimKindId::GgVideo).load = AdSimLoad::NoFill;
    AdsManager& mgr = rig.Start(c.isEnable, c.adSrcFlag);
    rig.InitGoogle();
    EXPECT_EQ(mgr.IsGgAdEnable(), c.expectGoogle);
    mgr.LoadAd(TeskAdType::Video);
    rig.Advance(100);
    EXPECT_EQ(rig.gg->GetLoadCount(AdSimKindId::GgVideo), c.expectGoogle ? 1 : 0);
    // With Google kept out by the flag, as in "AdNetOnly", the load goes to AdNet directly and no
    // failure is needed first.
    EXPECT_EQ(rig.adNet->GetInitializeCount(), c.expectAdNet ? 1 : 0);
    // The failure is remembered even when AdNet may not be used.
    EXPECT_EQ(mgr.IsAdFallback(), c.expectGoogle);
}

// "AllButDisabled" shows that the enable switch and the flag act separately: with -1 and
// advertisements disabled, Google is still set up and asked to load, while AdNet is not
// initialised even after Google fails.
INSTANTIATE_TEST_SUITE_P(Flags, AdSourceTest,
                         ::testing::Values(SourceCase{"All", -1, true, true, true},
                                           SourceCase{"GoogleOnly", 1, true, true, false},
                                           SourceCase{"AdNetOnly", 2, true, false, true},
                                           SourceCase{"None", 0, true, false, false},
                                           SourceCase{"AllButDisabled", -1, false, true, false}),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
