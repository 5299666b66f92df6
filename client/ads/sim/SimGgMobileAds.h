#pragma once

#include <memory>
#include <string>

#include "client/ads/AdPresenter.h"
#include "client/ads/GgMobileAds.h"
#include "client/ads/sim/AdSimConfig.h"
#include "client/ads/sim/AdSimTimeline.h"

// A stand-in for Google Mobile Ads: initialisation and loads end after the
// configured delays with the configured outcome, and a shown advertisement
// is put on screen by the presenter until the viewer closes it.
class SimGgMobileAds : public IGgMobileAds {
public:
    static constexpr std::string_view kTestPublisher = "ca-app-pub-3940256099942544";

    SimGgMobileAds(std::shared_ptr<const AdSimConfig> config, std::shared_ptr<IAdPresenter> presenter);
    ~SimGgMobileAds() override;

    void Initialize(const std::string& appId, std::function<void()> onInited) override;
    std::unique_ptr<IGgInterstitial> CreateInterstitial(const std::string& adUnitId,
                                                        bool isImageOnly) override;
    IGgRewardedVideo& GetRewardedVideo() override;
    void SetAppVolume(float volume) override { _appVolume = volume; }
    void SetAppMuted(bool isMuted) override { _isAppMuted = isMuted; }
    void Update(int64_t nowMs) override { _timeline.Update(nowMs); }

    float GetAppVolume() const { return _appVolume; }
    bool IsAppMuted() const { return _isAppMuted; }
    const std::string& GetAppId() const { return _appId; }
    // Ad requests made so far, by kind.
    int32_t GetLoadCount(AdSimKindId kind) const { return _loadCounts[static_cast<size_t>(kind)]; }

    // One advertisement object of the simulation (interstitial or rewarded).
    class SimAd;

private:
    friend class SimAd;

    std::shared_ptr<const AdSimConfig> _config;
    std::shared_ptr<IAdPresenter> _presenter;
    AdSimTimeline _timeline;
    std::string _appId;
    std::unique_ptr<SimAd> _rewarded;
    float _appVolume = 1.0f;
    bool _isAppMuted = false;
    std::array<int32_t, kAdSimKindCount> _loadCounts{};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
