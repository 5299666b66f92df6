/*
 * Simulates an ad SDK whose advertisement objects share its configuration, presenter, timeline and
 * load counters. Loading an object schedules its outcome, a fill allows one Show, and closing lets
 * it be loaded again. Unlike a placement network that reloads by itself, a new load happens here
 * only when the caller asks. Delayed outcomes are delivered while Update runs the timeline.
 */
#include "client/ads/sim/SimGgMobileAds.h"

// Both interfaces of the SDK on one object: the rewarded video is an
// interstitial that is loaded again by unit id.
class SimGgMobileAds::SimAd : public IGgInterstitial, public IGgRewardedVideo {
public:
    SimAd(SimGgMobileAds& sdk, AdSimKindId kind, std::string adUnitId)
        : _sdk(&sdk), _kind(kind), _adUnitId(std::move(adUnitId)) {}

    void SetEvents(GgAdEvents events) override { _events = std::move(events); }
    void LoadAd() override { Load(); }
    void LoadAd(const std::string& adUnitId) override {
        // Stored even when Load then returns early; the id in place at Show decides whether the ad
        // is marked as a test.
        _adUnitId = adUnitId;
        Load();
    }
    bool IsLoaded() const override { return _isLoaded; }
    void Show() override;
    void Destroy() override {
        // Destroying is final: later loads and shows return at once, and a pending load or close
        // raises no event.
        _isDestroyed = true;
        _events = {};
    }

private:
    void Load();
    // The member pointer names which callback to run, so the destroyed and unset checks sit in one
    // place.
    void Notify(std::function<void()> GgAdEvents::*event) {
        if (!_isDestroyed && _events.*event) (_events.*event)();
    }

    // Not owned: the SDK object must outlive every Load or Show call on this advertisement.
    SimGgMobileAds* _sdk;
    AdSimKindId _kind;
    std::string _adUnitId;
    GgAdEvents _events;
    bool _isLoaded = false;
    bool _isLoading = false;
    bool _isShowing = false;
    bool _isDestroyed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

public:
    ~SimAd() override { *_alive = false; }
};

void SimGgMobileAds::SimAd::Load() {
    // One load or one filled ad at a time; requests made while loading, loaded or showing are
    // dropped without an event and are not counted.
    if (_isDestroyed || _isLoading || _isLoaded || _isShowing) return;
    _isLoading = true;
    ++_sdk->_loadCounts[static_cast<size_t>(_kind)];
    const AdSimKind& kind = _sdk->_config->Kind(_kind);
    _sdk->_timeline.Schedule(kind.delayMs, [this, alive = std::weak_ptr<bool>(_alive), load = kind.load] {
        if (alive.expired() || _isDestroyed) return;
        // Cleared before the callbacks, so a handler for a failed load can call LoadAd again
        // straight away.
        _isLoading = false;
        if (load == AdSimLoad::Fill) {
            _isLoaded = true;
            Notify(&GgAdEvents::onLoaded);
            return;
        }
        const std::string message = load == AdSimLoad::NoFill ? "No fill" : "Network error";
        if (_events.onFailedToLoad) _events.onFailedToLoad(message);
    });
}

void SimGgMobileAds::SimAd::Show() {
    if (_isDestroyed || !_isLoaded || _isShowing) return;
    // The fill is spent here, so a second Show needs another load.
    _isLoaded = false;
    _isShowing = true;
    const AdSimKind& kind = _sdk->_config->Kind(_kind);
    AdPresentation ad;
    ad.network = "Google";
    ad.kind = _kind == AdSimKindId::GgImage   ? TeskAdType::Image
              : _kind == AdSimKindId::GgVideo ? TeskAdType::Video
                                              : TeskAdType::Reward;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ad.isTest = _adUnitId.rfind(kTestPublisher, 0) == 0;
    ad.durationSec = kind.durationSec;
    ad.skipAfterSec = kind.skipAfterSec;
    // Completed, skipped and failed showings all end in the same onClosed. The showing flag is
    // cleared first, so the handler can load the next ad.
    auto closed = [this, alive = std::weak_ptr<bool>(_alive)](AdShowResult) {
        if (alive.expired()) return;
        _isShowing = false;
        Notify(&GgAdEvents::onClosed);
    };
    Notify(&GgAdEvents::onOpening);
    if (!_sdk->_presenter || !_sdk->_presenter->Present(ad, closed)) {
        // Nothing could be drawn: the advertisement closes at once.
        _sdk->_timeline.Schedule(0, [closed] { closed(AdShowResult::Failed); });
    }
}

SimGgMobileAds::SimGgMobileAds(std::shared_ptr<const AdSimConfig> config,
                               std::shared_ptr<IAdPresenter> presenter)
    : _config(std::move(config)), _presenter(std::move(presenter)) {
    // The single rewarded object belongs to the SDK and is handed out by reference, while
    // interstitials belong to their caller.
    _rewarded = std::make_unique<SimAd>(*this, AdSimKindId::GgReward, "");
}

SimGgMobileAds::~SimGgMobileAds() {
    *_alive = false;
}

void SimGgMobileAds::Initialize(const std::string& appId, std::function<void()> onInited) {
    _appId = appId;
    // Each call schedules its own callback, so initialising twice reports twice.
    _timeline.Schedule(_config->initDelayMs, [alive = std::weak_ptr<bool>(_alive), cb = std::move(onInited)] {
        if (!alive.expired() && cb) cb();
    });
}

std::unique_ptr<IGgInterstitial> SimGgMobileAds::CreateInterstitial(const std::string& adUnitId,
                                                                    bool isImageOnly) {
    return std::make_unique<SimAd>(*this, isImageOnly ? AdSimKindId::GgImage : AdSimKindId::GgVideo,
                                   adUnitId);
}

IGgRewardedVideo& SimGgMobileAds::GetRewardedVideo() {
    return *_rewarded;
}
