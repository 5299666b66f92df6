#pragma once

#include <functional>
#include <memory>

#include "client/session/ClientSessionEnums.h"

class AudioManager;

// The advertisement layer the client manager sets up once the master has
// answered. The provider here is simulated: a requested advertisement is
// "loaded" at once and a shown one finishes on a later main-thread turn. The
// home-scene work replaces it with the real networks.
class AdsManager {
public:
    using FinishCallback = std::function<void(TeskAdType adType, TeskAdId adId)>;

    void Init(AudioManager* audioManager, bool isEnable, bool isTestAd, int32_t adSrcFlag);
    bool IsInit() const { return _isInit; }
    bool IsEnable() const { return _isEnable; }
    bool IsTestAd() const { return _isTestAd; }
    int32_t GetAdSrcFlag() const { return _adSrcFlag; }

    void Load(TeskAdType adType);
    bool IsLoaded(TeskAdType adType) const;
    // False when advertisements are off or none of that type is loaded.
    bool Show(TeskAdType adType, FinishCallback onFinish);

private:
    bool _isInit = false;
    bool _isEnable = false;
    bool _isTestAd = false;
    int32_t _adSrcFlag = 0;
    bool _isImageLoaded = false;
    bool _isVideoLoaded = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
