#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/ads/AdNetSdk.h"
#include "client/ads/AdsTypes.h"
#include "client/ads/GgInterstitialAd.h"
#include "client/ads/GgMobileAds.h"
#include "client/ads/GgRewardAd.h"
#include "framework/app/RuntimePlatform.h"
#include "platform/engine/object/TrackedObject.h"

class AudioManager;
class TeskUuiBlockScreen;

// The networks the manager works with and the device it runs on. Without
// them (a manager that was never given any) no advertisement loads or shows.
struct AdsProviders {
    std::shared_ptr<IGgMobileAds> gg;
    std::shared_ptr<IAdNetSdk> adNet;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
};

// Every advertisement of the game goes through here: Google Mobile Ads
// (image and video interstitials, a rewarded video) on phones, AdNet (a video
// and a rewarded placement) wherever advertisements may use it, with AdNet as
// the fallback while Google fails to fill ("isAdFallback"). At most one
// advertisement shows at a time; its end restores the game's sound and calls
// the caller back once, whether it was watched to the end or skipped.
class AdsManager : private IAdNetListener {
public:
    using FinishCallback = std::function<void(TeskAdType adType, TeskAdId adId)>;
    static constexpr const char* kFallbackPref = "isAdFallback";

    AdsManager() = default;
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // Before Init; the client manager gives the simulated networks on the
    // desktop.
    void SetProviders(AdsProviders providers);

    void Init(AudioManager* audioMgr, bool isEnable, bool isTestAd, int32_t adSrcFlag);
    bool InitAdmob();
    bool IsInit() const { return _isInit; }
    bool IsEnable() const { return _isEnable; }
    bool IsTestAd() const { return _isTestAd; }
    bool IsShowing() const { return _isShowing; }
    int32_t GetAdSrcFlag() const { return _adSrcFlag; }
    bool IsAdFallback() const { return _isAdFallback; }
    bool IsGgAdEnable() const { return _isGgAdEnable; }
    bool IsGgAdInited() const { return _isGgAdInited; }
    // How the last advertisement that ended went for the viewer (Google
    // reports only its closing: Completed).
    AdShowResult GetLastShowResult() const { return _lastShowResult; }

    bool IsAdReady(TeskAdType adType) const;
    void LoadAd(TeskAdType adType);
    // Whether an advertisement starts; `showFinCb` then runs once when it ends.
    bool ShowAd(TeskAdType adType, FinishCallback showFinCb);

    // The names the game used before the two networks existed.
    void Load(TeskAdType adType) { LoadAd(adType); }
    bool IsLoaded(TeskAdType adType) const { return IsAdReady(adType); }
    bool Show(TeskAdType adType, FinishCallback onFinish) { return ShowAd(adType, std::move(onFinish)); }

    TeskAdId ResolveRewardAd(bool isOnlyType);
    TeskAdId ResolveVideoAd(bool isOnlyType);
    TeskAdId ResolveImageAd();
    void AdjustGgAdVolume();

    // Lets the networks deliver what is due; once per frame.
    void Update(int64_t nowMs);

private:
    void InitAdNet();
    bool IsAdNetInited() const { return _providers.adNet && _providers.adNet->IsInitialized(); }
    bool IsAdNetReady(std::string_view placementId) const;
    void OnGgVideoOrRewardLoadFin(TeskResult result);
    void OnGgImageLoadFin(TeskResult result);
    void OnShowGgAdFin();
    void ProcessShowAdFin(AdShowResult result);
    void SetFallback(bool isFallback);

    void OnAdNetReady(const std::string& placementId) override;
    void OnAdNetDidError(const std::string& message) override;
    void OnAdNetDidStart(const std::string& placementId) override;
    void OnAdNetDidFinish(const std::string& placementId, AdShowResult result) override;

    AdsProviders _providers;
    bool _isInit = false;
    bool _isEnable = false;
    bool _isTestAd = false;
    bool _isShowing = false;
    TeskAdType _showAdType = TeskAdType::None;
    TeskAdId _showAdId = TeskAdId::None;
    FinishCallback _showFinCb;
    AudioManager* _audioMgr = nullptr;
    platform::ObjectRef<TeskUuiBlockScreen> _blockScr;
    int32_t _adSrcFlag = static_cast<int32_t>(TeskAdSource::All);
    bool _isGgAdEnable = false;
    bool _isAdFallback = false;
    bool _isGgAdInited = false;
    bool _isGgSdkStarted = false;
    std::unique_ptr<GgInterstitialAd> _istImageAd;
    std::unique_ptr<GgInterstitialAd> _istVideoAd;
    std::unique_ptr<GgRewardAd> _rewardAd;
    AdShowResult _lastShowResult = AdShowResult::Completed;
    // Lets SDK notifications tell whether the manager still lives.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
