/*
 * Takes one Google interstitial from request to closing. LoadAd creates a fresh SDK object and
 * hooks its events, ShowAd displays it once it has loaded, and the close event discards it before
 * telling the caller. Handlers compare a serial number, raised at each creation and each discard,
 * to ignore notifications from an object no longer held.
 */
#include <utility>

#include "client/ads/GgInterstitialAd.h"

#include "framework/log/TeskLog.h"

void GgInterstitialAd::LoadAd(LoadFinCallback loadFinCb) {
    if (_isDisposed || _adUnitId.empty()) return;
    _loadFinCb = std::move(loadFinCb);
    if (_isLoading || IsLoadSuccess()) return;
    Destroy();
    _ad = _sdk->CreateInterstitial(_adUnitId, _isImageOnly);
    if (!_ad) return;
    // The handlers keep this value. If the first load captures 1, Destroy moves _serial to 2, and
    // a late event carrying 1 is dropped.
    const uint64_t serial = ++_serial;
    GgAdEvents events;
    events.onLoaded = [this, serial] { OnLoaded(serial); };
    events.onFailedToLoad = [this, serial](const std::string& message) { OnFailedToLoad(serial, message); };
    events.onOpening = [] {};
    events.onClosed = [this, serial] { OnClosed(serial); };
    events.onLeavingApplication = [] {};
    _ad->SetEvents(std::move(events));
    _isLoading = true;
    _ad->LoadAd();
}

bool GgInterstitialAd::ShowAd(ShowFinCallback showFinCb) {
    if (!IsLoadSuccess()) return false;
    _showFinCb = std::move(showFinCb);
    _ad->Show();
    return true;
}

void GgInterstitialAd::OnLoaded(uint64_t serial) {
    if (serial != _serial) return;
    _isLoading = false;
    if (auto cb = std::exchange(_loadFinCb, nullptr)) cb(TeskResult::Ok);
}

void GgInterstitialAd::OnFailedToLoad(uint64_t serial, const std::string& message) {
    if (serial != _serial) return;
    TeskLog::Log(LogLevel::Test,
                 std::string(_isImageOnly ? "Google Ad Image Load failed:" : "Google Ad Video Load failed:") +
                     message);
    _isLoading = false;
    if (auto cb = std::exchange(_loadFinCb, nullptr)) cb(TeskResult::Error);
}

void GgInterstitialAd::OnClosed(uint64_t serial) {
    if (serial != _serial) return;
    auto cb = std::exchange(_showFinCb, nullptr);
    // The callback is taken out first and the object is gone before it runs, so it may call LoadAd
    // at once and get a new object.
    Destroy();
    if (cb) cb();
}

void GgInterstitialAd::Destroy() {
    if (!_ad) return;
    _ad->SetEvents({});
    _ad->Destroy();
    _ad.reset();
    _isLoading = false;
    ++_serial;
}

void GgInterstitialAd::Dispose() {
    if (_isDisposed) return;
    _isDisposed = true;
    Destroy();
}
