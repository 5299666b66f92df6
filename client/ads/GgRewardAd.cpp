/*
 * Loads and shows a rewarded video through the SDK's one shared object. Init hooks the events and
 * has to come first, since LoadAd returns early without it. Load and show callbacks are each
 * emptied before they run, so one call is made per registration.
 */
#include <utility>

#include "client/ads/GgRewardAd.h"

#include "framework/log/TeskLog.h"

GgRewardAd::~GgRewardAd() {
    // The handlers capture this, and the shared object can outlive this wrapper, so they are
    // cleared here.
    if (_isRegistered) _sdk->GetRewardedVideo().SetEvents({});
}

void GgRewardAd::Init(const std::string& adUnitId) {
    _adUnitId = adUnitId;
    // A repeated Init changes only the unit id, which the next request uses.
    if (_isRegistered) return;
    _isRegistered = true;
    GgAdEvents events;
    events.onLoaded = [this] {
        _isLoading = false;
        if (auto cb = std::exchange(_loadFinCb, nullptr)) cb(TeskResult::Ok);
    };
    events.onFailedToLoad = [this](const std::string& message) {
        TeskLog::Log(LogLevel::Test, "Google Ad Reward Load failed:" + message);
        _isLoading = false;
        if (auto cb = std::exchange(_loadFinCb, nullptr)) cb(TeskResult::Error);
    };
    events.onOpening = [] {};
    events.onClosed = [this] {
        if (auto cb = std::exchange(_showFinCb, nullptr)) cb();
    };
    events.onLeavingApplication = [] {};
    // The reward notification is not used: the advertisement ends when it closes.
    events.onRewarded = [] {};
    _sdk->GetRewardedVideo().SetEvents(std::move(events));
}

void GgRewardAd::LoadAd(LoadFinCallback loadFinCb) {
    if (!_isRegistered || _adUnitId.empty()) return;
    _loadFinCb = std::move(loadFinCb);
    if (_isLoading || IsLoadSuccess()) return;
    _isLoading = true;
    _sdk->GetRewardedVideo().LoadAd(_adUnitId);
}

bool GgRewardAd::ShowAd(ShowFinCallback showFinCb) {
    if (!IsLoadSuccess()) return false;
    _showFinCb = std::move(showFinCb);
    _sdk->GetRewardedVideo().Show();
    return true;
}
