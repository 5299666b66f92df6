#pragma once

#include <map>
#include <memory>
#include <string>

#include "client/ads/AdNetSdk.h"
#include "client/ads/AdPresenter.h"
#include "client/ads/sim/AdSimConfig.h"
#include "client/ads/sim/AdSimTimeline.h"

// A stand-in for the AdNet SDK: after the configured initialisation delay
// it loads its video and rewarded placements, each ending after its delay
// with its configured outcome, and loads a placement again once it was
// shown, or kRetryMs after a load that did not fill. A shown placement stays on screen (through the
// presenter) until the viewer closes it, and finishes Completed or Skipped.
class SimAdNetSdk : public IAdNetSdk {
public:
    static constexpr int64_t kRetryMs = 30000;

    SimAdNetSdk(std::shared_ptr<const AdSimConfig> config, std::shared_ptr<IAdPresenter> presenter);
    ~SimAdNetSdk() override;

    void Initialize(const std::string& gameId, bool isTestMode, IAdNetListener* listener) override;
    void RemoveListener(IAdNetListener* listener) override;
    bool IsInitialized() const override { return _isInited; }
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void Update(int64_t nowMs) override { _timeline.Update(nowMs); }

    const std::string& GetGameId() const { return _gameId; }
    bool IsTestMode() const { return _isTestMode; }
    int32_t GetInitializeCount() const { return _initializeCount; }
    int32_t GetLoadCount(const std::string& placementId) const;

private:
    struct Placement {
        AdSimKindId kind = AdSimKindId::AdNetVideo;
        TeskAdType type = TeskAdType::Video;
        bool isReady = false;
        bool isLoading = false;
        bool isShowing = false;
        int32_t loadCount = 0;
    };

    void LoadPlacement(const std::string& placementId);
    Placement* Find(const std::string& placementId);

    std::shared_ptr<const AdSimConfig> _config;
    std::shared_ptr<IAdPresenter> _presenter;
    AdSimTimeline _timeline;
    IAdNetListener* _listener = nullptr;
    std::string _gameId;
    bool _isTestMode = false;
    bool _isInited = false;
    bool _isInitializing = false;
    int32_t _initializeCount = 0;
    std::map<std::string, Placement, std::less<>> _placements;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
