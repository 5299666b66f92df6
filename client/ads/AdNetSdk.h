#pragma once

#include <string>

#include "client/ads/AdsTypes.h"

// Notifications of the AdNet SDK, on the main thread.
class IAdNetListener {
public:
    virtual ~IAdNetListener() = default;
    virtual void OnAdNetReady(const std::string& placementId) = 0;
    virtual void OnAdNetDidError(const std::string& message) = 0;
    virtual void OnAdNetDidStart(const std::string& placementId) = 0;
    virtual void OnAdNetDidFinish(const std::string& placementId, AdShowResult result) = 0;
};

// What the game uses of the AdNet SDK. After initialisation the SDK loads
// its placements itself and loads a placement again after it was shown.
class IAdNetSdk {
public:
    virtual ~IAdNetSdk() = default;
    virtual void Initialize(const std::string& gameId, bool isTestMode, IAdNetListener* listener) = 0;
    // No notification reaches `listener` after this.
    virtual void RemoveListener(IAdNetListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // Ends with OnAdNetDidFinish (Failed when the placement is not ready).
    virtual void Show(const std::string& placementId) = 0;
    // Delivers what is due; called once per frame.
    virtual void Update(int64_t nowMs) = 0;
};
