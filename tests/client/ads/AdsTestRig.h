#pragma once

#include <utility>

#include <memory>
#include <vector>

#include "client/ads/AdPresenter.h"
#include "client/ads/AdsManager.h"
#include "client/ads/AdsSettings.h"
#include "client/ads/sim/AdSimConfig.h"
#include "client/ads/sim/SimAdNetSdk.h"
#include "client/ads/sim/SimGgMobileAds.h"
#include "framework/lang/TeskPref.h"

// Records what the simulated networks put on screen; a test closes it.
class RecordingPresenter : public IAdPresenter {
public:
    bool Present(const AdPresentation& ad, ClosedCallback onClosed) override {
        shown.push_back(ad);
        _onClosed = std::move(onClosed);
        return true;
    }
    bool IsOpen() const { return static_cast<bool>(_onClosed); }
    void Close(AdShowResult result) {
        if (auto cb = std::exchange(_onClosed, nullptr)) cb(result);
    }

    std::vector<AdPresentation> shown;

private:
    ClosedCallback _onClosed;
};

// An advertisement manager over both simulated networks, stepped on a clock
// the test moves. Every kind fills after 100 ms unless a test changes it.
struct AdsTestRig {
    explicit AdsTestRig(RuntimePlatform platform = RuntimePlatform::LinuxPlayer) : platform(platform) {
        TeskPref::Clear();
        config->initDelayMs = 50;
        for (AdSimKind& kind : config->kinds) kind = AdSimKind{AdSimLoad::Fill, 100, 10.0f, 3.0f};
    }

    AdsManager& Start(bool isEnable = true, int32_t adSrcFlag = -1, bool isTestAd = false) {
        gg = std::make_shared<SimGgMobileAds>(config, presenter);
        adNet = std::make_shared<SimAdNetSdk>(config, presenter);
        AdsProviders providers;
        providers.gg = gg;
        providers.adNet = adNet;
        providers.platform = platform;
        mgr.SetProviders(std::move(providers));
        mgr.Init(nullptr, isEnable, isTestAd, adSrcFlag);
        mgr.Update(nowMs);  // the networks learn the time, as on the first frame
        return mgr;
    }
    AdSimKind& Kind(AdSimKindId id) { return config->Kind(id); }
    // Moves the clock on by `ms` and lets the networks deliver.
    void Advance(int64_t ms) {
        nowMs += ms;
        mgr.Update(nowMs);
    }
    // Lets the Google SDK report its initialisation.
    void InitGoogle() { Advance(config->initDelayMs); }

    RuntimePlatform platform;
    std::shared_ptr<AdSimConfig> config = std::make_shared<AdSimConfig>();
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<SimGgMobileAds> gg;
    std::shared_ptr<SimAdNetSdk> adNet;
    AdsManager mgr;
    int64_t nowMs = 0;
};
