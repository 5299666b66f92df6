#pragma once

#include <functional>
#include <memory>
#include <string>

// What the game uses of the Google Mobile Ads SDK. Notifications arrive on
// the main thread, later than the call that caused them.
struct GgAdEvents {
    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onLeavingApplication;
    // Rewarded videos only: the viewer earned the reward.
    std::function<void()> onRewarded;
};

// One interstitial advertisement object of one ad unit; it is loaded once,
// shown once and then thrown away.
class IGgInterstitial {
public:
    virtual ~IGgInterstitial() = default;
    virtual void SetEvents(GgAdEvents events) = 0;
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // No notification arrives after this.
    virtual void Destroy() = 0;
};

// The SDK's one shared rewarded-video object.
class IGgRewardedVideo {
public:
    virtual ~IGgRewardedVideo() = default;
    virtual void SetEvents(GgAdEvents events) = 0;
    virtual void LoadAd(const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class IGgMobileAds {
public:
    virtual ~IGgMobileAds() = default;
    virtual void Initialize(const std::string& appId, std::function<void()> onInited) = 0;
    virtual std::unique_ptr<IGgInterstitial> CreateInterstitial(const std::string& adUnitId,
                                                                bool isImageOnly) = 0;
    virtual IGgRewardedVideo& GetRewardedVideo() = 0;
    virtual void SetAppVolume(float volume) = 0;
    virtual void SetAppMuted(bool isMuted) = 0;
    // Delivers what is due; called once per frame.
    virtual void Update(int64_t nowMs) = 0;
};
