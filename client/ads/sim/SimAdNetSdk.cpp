/*
 * Simulates an ad network on one timeline: initialising starts a load for each placement, a filled
 * load makes it ready, and showing uses it up and leads to the next load. Delayed steps advance
 * only while the caller keeps calling Update. The flags in the placement table decide which step
 * may start. Results go to the single listener that is current when a step runs, not the one set
 * when it was scheduled.
 */
#include "client/ads/sim/SimAdNetSdk.h"

#include "client/ads/AdsSettings.h"

SimAdNetSdk::SimAdNetSdk(std::shared_ptr<const AdSimConfig> config, std::shared_ptr<IAdPresenter> presenter)
    : _config(std::move(config)), _presenter(std::move(presenter)) {
    // The kind selects the configured delay, outcome and durations, and the type is what the
    // presenter is told. Entries are added only here and not removed, so a finished load can use
    // Find's result without a null check.
    _placements[std::string(AdsSettings::kAdNetVideoPlacement)] = {AdSimKindId::AdNetVideo,
                                                                   TeskAdType::Video};
    _placements[std::string(AdsSettings::kAdNetRewardPlacement)] = {AdSimKindId::AdNetReward,
                                                                    TeskAdType::Reward};
}

SimAdNetSdk::~SimAdNetSdk() {
    *_alive = false;
}

void SimAdNetSdk::Initialize(const std::string& gameId, bool isTestMode, IAdNetListener* listener) {
    // Set before the guard, so a repeated call still replaces the listener while the game id and
    // test mode of the first call stay.
    _listener = listener;
    if (_isInited || _isInitializing) return;
    _isInitializing = true;
    ++_initializeCount;
    _gameId = gameId;
    _isTestMode = isTestMode;
    // With an initDelayMs of 500 and a delayMs of 1000, loads start at 500 and end at 1500 on the
    // timeline, even if one late Update runs both steps.
    _timeline.Schedule(_config->initDelayMs, [this, alive = std::weak_ptr<bool>(_alive)] {
        if (alive.expired()) return;
        _isInitializing = false;
        _isInited = true;
        for (auto& [id, placement] : _placements) LoadPlacement(id);
    });
}

void SimAdNetSdk::RemoveListener(IAdNetListener* listener) {
    // A listener that was already replaced does not disconnect its successor.
    if (_listener == listener) _listener = nullptr;
}

SimAdNetSdk::Placement* SimAdNetSdk::Find(const std::string& placementId) {
    auto it = _placements.find(placementId);
    return it == _placements.end() ? nullptr : &it->second;
}

bool SimAdNetSdk::IsReady(const std::string& placementId) const {
    auto it = _placements.find(placementId);
    return _isInited && it != _placements.end() && it->second.isReady;
}

int32_t SimAdNetSdk::GetLoadCount(const std::string& placementId) const {
    auto it = _placements.find(placementId);
    return it == _placements.end() ? 0 : it->second.loadCount;
}

void SimAdNetSdk::LoadPlacement(const std::string& placementId) {
    Placement* placement = Find(placementId);
    if (!placement || placement->isLoading || placement->isReady) return;
    placement->isLoading = true;
    ++placement->loadCount;
    const AdSimKind& kind = _config->Kind(placement->kind);
    _timeline.Schedule(kind.delayMs,
                       [this, alive = std::weak_ptr<bool>(_alive), placementId, load = kind.load] {
                           if (alive.expired()) return;
                           Placement* loaded = Find(placementId);
                           // Cleared on failure too, otherwise the retry would return at
                           // LoadPlacement's guard.
                           loaded->isLoading = false;
                           if (load == AdSimLoad::Fill) {
                               loaded->isReady = true;
                               if (_listener) _listener->OnAdNetReady(placementId);
                           } else {
                               if (_listener)
                                   _listener->OnAdNetDidError(load == AdSimLoad::NoFill
                                                                  ? "No fill for placement " + placementId
                                                                  : "Network error loading " + placementId);
                               // The SDK keeps trying on its own.
                               _timeline.Schedule(kRetryMs, [this, alive, placementId] {
                                   if (!alive.expired()) LoadPlacement(placementId);
                               });
                           }
                       });
}

void SimAdNetSdk::Show(const std::string& placementId) {
    Placement* placement = Find(placementId);
    // The presenter may hold finish longer than this object lives; the weak pointer then expires
    // and finish does nothing.
    const auto alive = std::weak_ptr<bool>(_alive);
    auto finish = [this, alive, placementId](AdShowResult result) {
        if (alive.expired()) return;
        if (Placement* shown = Find(placementId)) shown->isShowing = false;
        if (_listener) _listener->OnAdNetDidFinish(placementId, result);
        // Loading follows the listener call, so the placement is not yet ready inside
        // OnAdNetDidFinish.
        LoadPlacement(placementId);
    };
    if (!_isInited || !placement || !placement->isReady || placement->isShowing) {
        // Zero delay still goes through the timeline, so the failure arrives from Update and not
        // inside the caller's Show.
        _timeline.Schedule(0, [this, alive, placementId] {
            if (alive.expired() || !_listener) return;
            _listener->OnAdNetDidError("Placement not ready: " + placementId);
            _listener->OnAdNetDidFinish(placementId, AdShowResult::Failed);
        });
        return;
    }
    placement->isReady = false;
    placement->isShowing = true;
    const AdSimKind& kind = _config->Kind(placement->kind);
    AdPresentation ad;
    ad.network = "AdNet";
    ad.kind = placement->type;
    ad.isTest = _isTestMode;
    ad.durationSec = kind.durationSec;
    ad.skipAfterSec = kind.skipAfterSec;
    // Raised before presenting, so when Present fails the listener sees a start followed by a
    // Failed finish.
    if (_listener) _listener->OnAdNetDidStart(placementId);
    if (!_presenter || !_presenter->Present(ad, finish))
        _timeline.Schedule(0, [finish] { finish(AdShowResult::Failed); });
}
