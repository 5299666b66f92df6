#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/ads/GgMobileAds.h"
#include "client/session/ClientSessionEnums.h"

// A Google interstitial (image only, or video) of one ad unit. Each load
// makes a new SDK object; the object is thrown away once it closes.
class GgInterstitialAd {
public:
    using LoadFinCallback = std::function<void(TeskResult result)>;
    using ShowFinCallback = std::function<void()>;

    explicit GgInterstitialAd(IGgMobileAds& sdk) : _sdk(&sdk) {}
    ~GgInterstitialAd() { Dispose(); }
    GgInterstitialAd(const GgInterstitialAd&) = delete;
    GgInterstitialAd& operator=(const GgInterstitialAd&) = delete;

    void Init(const std::string& adUnitId, bool isImageOnly) {
        _adUnitId = adUnitId;
        _isImageOnly = isImageOnly;
    }
    void LoadAd(LoadFinCallback loadFinCb);
    bool IsLoadSuccess() const { return _ad && !_isLoading && _ad->IsLoaded(); }
    bool IsLoading() const { return _isLoading; }
    bool ShowAd(ShowFinCallback showFinCb);
    void Destroy();
    void Dispose();

    const std::string& GetAdUnitId() const { return _adUnitId; }
    bool IsImageOnly() const { return _isImageOnly; }

private:
    void OnLoaded(uint64_t serial);
    void OnFailedToLoad(uint64_t serial, const std::string& message);
    void OnClosed(uint64_t serial);

    IGgMobileAds* _sdk;
    std::string _adUnitId;
    std::unique_ptr<IGgInterstitial> _ad;
    ShowFinCallback _showFinCb;
    LoadFinCallback _loadFinCb;
    bool _isLoading = false;
    bool _isImageOnly = false;
    bool _isDisposed = false;
    // Tells the notifications of a thrown-away object from the current one's.
    uint64_t _serial = 0;
};
