#pragma once

#include <functional>
#include <string>

#include "client/ads/AdsTypes.h"

// One advertisement put on screen by a simulated network.
struct AdPresentation {
    std::string network;  // "Google" or "AdNet"
    TeskAdType kind = TeskAdType::None;
    bool isTest = false;
    // Length of the advertisement and when the viewer may skip it.
    float durationSec = 0.0f;
    float skipAfterSec = 0.0f;
};

// Shows advertisements over the game until the viewer closes them.
class IAdPresenter {
public:
    using ClosedCallback = std::function<void(AdShowResult result)>;
    virtual ~IAdPresenter() = default;
    // False when nothing can be shown now; `onClosed` then never runs.
    virtual bool Present(const AdPresentation& ad, ClosedCallback onClosed) = 0;
};
