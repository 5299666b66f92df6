/*
 * Wraps the shared rewarded video with the same load and show callbacks as the interstitial, but
 * keeps no advertisement object of its own.
 */
#pragma once

#include <functional>
#include <string>

#include "client/ads/GgMobileAds.h"
#include "client/session/ClientSessionEnums.h"

// The Google rewarded video of one ad unit, on the SDK's shared object.
class GgRewardAd {
public:
    using LoadFinCallback = std::function<void(TeskResult result)>;
    using ShowFinCallback = std::function<void()>;

    explicit GgRewardAd(IGgMobileAds& sdk) : _sdk(&sdk) {}
    ~GgRewardAd();
    GgRewardAd(const GgRewardAd&) = delete;
    GgRewardAd& operator=(const GgRewardAd&) = delete;

    void Init(const std::string& adUnitId);
    void LoadAd(LoadFinCallback loadFinCb);
    bool IsLoadSuccess() const { return _isRegistered && !_isLoading && _sdk->GetRewardedVideo().IsLoaded(); }
    bool IsLoading() const { return _isLoading; }
    bool ShowAd(ShowFinCallback showFinCb);

    const std::string& GetAdUnitId() const { return _adUnitId; }

private:
    // Not owned. It must outlive this object, because the destructor calls through it once Init
    // has run.
    IGgMobileAds* _sdk;
    std::string _adUnitId;
    ShowFinCallback _showFinCb;
    LoadFinCallback _loadFinCb;
    bool _isLoading = false;
    // Set by the first Init; until then loading and showing are both refused.
    bool _isRegistered = false;
};
