#include "client/ads/AdsManager.h"

#include "framework/app/TeskMainThread.h"

void AdsManager::Init(AudioManager* /*audioManager*/, bool isEnable, bool isTestAd, int32_t adSrcFlag) {
    _isInit = true;
    _isEnable = isEnable;
    _isTestAd = isTestAd;
    _adSrcFlag = adSrcFlag;
}

void AdsManager::Load(TeskAdType adType) {
    if (!_isEnable) return;
    if (adType == TeskAdType::Image) _isImageLoaded = true;
    if (adType == TeskAdType::Video) _isVideoLoaded = true;
}

bool AdsManager::IsLoaded(TeskAdType adType) const {
    return (adType == TeskAdType::Image && _isImageLoaded) || (adType == TeskAdType::Video && _isVideoLoaded);
}

bool AdsManager::Show(TeskAdType adType, FinishCallback onFinish) {
    if (!_isEnable || !IsLoaded(adType)) return false;
    if (adType == TeskAdType::Image) _isImageLoaded = false;
    if (adType == TeskAdType::Video) _isVideoLoaded = false;
    const TeskAdId adId = adType == TeskAdType::Image ? TeskAdId::GgIstImage : TeskAdId::AdNetVideo;
    TeskMainThread::QueueMain(
        [weak = std::weak_ptr<bool>(_alive), adType, adId, onFinish = std::move(onFinish)] {
            if (!weak.expired() && onFinish) onFinish(adType, adId);
        });
    return true;
}
