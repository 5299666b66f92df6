/*
 * Chooses, loads and shows advertisements from two sources, with Google first and AdNet as the
 * substitute. Init sets up the Google units, while AdNet is started later, when Google is not
 * available, a load fails or an earlier failure was remembered. ShowAd resolves the wanted type to
 * an advertisement that is loaded, mutes the game and blocks the screen. Both sources end in
 * ProcessShowAdFin, which undoes this and runs the caller's callback. SetProviders must come
 * before Init, because it drops the units that Init creates.
 */
#include <utility>

#include "client/ads/AdsManager.h"

#include "client/ads/AdsSettings.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "ui/audio/AudioManager.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiBlockScreen.h"

namespace {

const std::string kVideoPlacement(AdsSettings::kAdNetVideoPlacement);
const std::string kRewardPlacement(AdsSettings::kAdNetRewardPlacement);

}  // namespace

AdsManager::~AdsManager() {
    *_alive = false;
    // The SDK holds a plain pointer to this object as its listener, so it has to be withdrawn
    // before the object goes away.
    if (_providers.adNet) _providers.adNet->RemoveListener(this);
    _istImageAd.reset();
    _istVideoAd.reset();
    _rewardAd.reset();
}

// The units were created with a reference to the old Google SDK, so they are destroyed before
// _providers is replaced. Clearing the flags makes the next InitAdmob initialise the new SDK.
void AdsManager::SetProviders(AdsProviders providers) {
    if (_providers.adNet) _providers.adNet->RemoveListener(this);
    _istImageAd.reset();
    _istVideoAd.reset();
    _rewardAd.reset();
    _isGgAdEnable = _isGgAdInited = _isGgSdkStarted = false;
    _providers = std::move(providers);
}

// The fields are set before InitAdmob, which reads the source flags and the test mode. The
// remembered fallback is restored here, so after an earlier Google failure LoadAd brings in AdNet
// from the start.
void AdsManager::Init(AudioManager* audioMgr, bool isEnable, bool isTestAd, int32_t adSrcFlag) {
    _isInit = true;
    _audioMgr = audioMgr;
    _adSrcFlag = adSrcFlag;
    _isEnable = isEnable;
    _isTestAd = isTestAd;
    _isAdFallback = TeskPref::GetInt(kFallbackPref, 0) != 0;
    TeskLog::Log(LogLevel::Test, std::string("AdsManager Init isTestAds:") + (isTestAd ? "True" : "False"));
    InitAdmob();
}

// True means the units exist, not that they can load yet: LoadAd also waits for _isGgAdInited,
// which the SDK's callback sets. The SDK is initialised once per set of providers, however often
// this runs.
bool AdsManager::InitAdmob() {
    if (!HasAdSource(_adSrcFlag, TeskAdSource::Gg) || !_providers.gg) return false;
    const GgAdUnitIds* ids = AdsSettings::GgIdsFor(_providers.platform, _isTestAd);
    if (!ids) return false;
    IGgMobileAds& sdk = *_providers.gg;
    if (!_isGgSdkStarted) {
        _isGgSdkStarted = true;
        sdk.Initialize(std::string(ids->appId), [this, alive = std::weak_ptr<bool>(_alive)] {
            if (alive.expired()) return;
            TeskLog::Log(LogLevel::Test, "Google Ads inited");
            _isGgAdInited = true;
        });
    }
    // A second set-up (after a reconnection) keeps what is loaded when the
    // unit ids stay the same.
    if (!_istImageAd || _istImageAd->GetAdUnitId() != ids->istImage) {
        _istImageAd = std::make_unique<GgInterstitialAd>(sdk);
        _istImageAd->Init(std::string(ids->istImage), true);
    }
    if (!_istVideoAd || _istVideoAd->GetAdUnitId() != ids->istVideo) {
        _istVideoAd = std::make_unique<GgInterstitialAd>(sdk);
        _istVideoAd->Init(std::string(ids->istVideo), false);
    }
    if (!_rewardAd) _rewardAd = std::make_unique<GgRewardAd>(sdk);
    _rewardAd->Init(std::string(ids->reward));
    _isGgAdEnable = true;
    return true;
}

// May be called repeatedly, since an SDK that is already initialised is left alone. LoadAd and the
// load callbacks rely on this.
void AdsManager::InitAdNet() {
    if (!_isEnable || !HasAdSource(_adSrcFlag, TeskAdSource::AdNet) || !_providers.adNet) return;
    if (_providers.adNet->IsInitialized()) return;
    _providers.adNet->Initialize(std::string(AdsSettings::AdNetGameIdFor(_providers.platform)), _isTestAd,
                                 this);
}

bool AdsManager::IsAdNetReady(std::string_view placementId) const {
    return IsAdNetInited() && _providers.adNet->IsReady(std::string(placementId));
}

// Once Google is ready it gets the request, and AdNet is left out unless the fallback is on.
// Before that, or without Google, control goes straight to AdNet, which needs no load per type
// because it loads its placements itself.
void AdsManager::LoadAd(TeskAdType adType) {
    if (_isGgAdEnable && _isGgAdInited) {
        const auto alive = std::weak_ptr<bool>(_alive);
        auto videoOrReward = [this, alive](TeskResult result) {
            if (!alive.expired()) OnGgVideoOrRewardLoadFin(result);
        };
        if (adType == TeskAdType::Image) {
            _istImageAd->LoadAd([this, alive](TeskResult result) {
                if (!alive.expired()) OnGgImageLoadFin(result);
            });
        } else if (adType == TeskAdType::Video) {
            _istVideoAd->LoadAd(videoOrReward);
        } else if (adType == TeskAdType::Reward) {
            _rewardAd->LoadAd(videoOrReward);
        }
        if (!_isAdFallback) return;
    }
    if (HasAdSource(_adSrcFlag, TeskAdSource::AdNet)) InitAdNet();
}

// The off state is stored by deleting the key, which Init then reads as the default 0.
void AdsManager::SetFallback(bool isFallback) {
    _isAdFallback = isFallback;
    if (isFallback)
        TeskPref::SetInt(kFallbackPref, 1);
    else
        TeskPref::DeleteKey(kFallbackPref);
}

// A failure here is remembered across starts, and the next successful video or reward load clears
// it. An image failure, handled in OnGgImageLoadFin, starts AdNet but leaves the setting alone.
void AdsManager::OnGgVideoOrRewardLoadFin(TeskResult result) {
    if (result == TeskResult::Ok) {
        SetFallback(false);
        return;
    }
    SetFallback(true);
    InitAdNet();
}

void AdsManager::OnGgImageLoadFin(TeskResult result) {
    if (result != TeskResult::Ok) InitAdNet();
}

// An image has no AdNet placement, so only Google can make it ready.
bool AdsManager::IsAdReady(TeskAdType adType) const {
    switch (adType) {
        case TeskAdType::Image:
            return _istImageAd && _istImageAd->IsLoadSuccess();
        case TeskAdType::Video:
            return (_istVideoAd && _istVideoAd->IsLoadSuccess()) || IsAdNetReady(kVideoPlacement);
        case TeskAdType::Reward:
            return (_rewardAd && _rewardAd->IsLoadSuccess()) || IsAdNetReady(kRewardPlacement);
        default:
            return false;
    }
}

// Takes a loaded Google reward, else requests a load for a later attempt and tries AdNet. With
// isOnlyType false the search goes on to video and then image. ShowAd passes true, so a reward is
// not replaced by another kind.
TeskAdId AdsManager::ResolveRewardAd(bool isOnlyType) {
    if (_rewardAd && _rewardAd->IsLoadSuccess()) return TeskAdId::GgReward;
    LoadAd(TeskAdType::Reward);
    if (IsAdNetReady(kRewardPlacement)) return TeskAdId::AdNetReward;
    return isOnlyType ? TeskAdId::None : ResolveVideoAd(false);
}

TeskAdId AdsManager::ResolveVideoAd(bool isOnlyType) {
    if (_istVideoAd && _istVideoAd->IsLoadSuccess()) return TeskAdId::GgIstVideo;
    LoadAd(TeskAdType::Video);
    if (IsAdNetReady(kVideoPlacement)) return TeskAdId::AdNetVideo;
    return isOnlyType ? TeskAdId::None : ResolveImageAd();
}

TeskAdId AdsManager::ResolveImageAd() {
    if (_istImageAd && _istImageAd->IsLoadSuccess()) return TeskAdId::GgIstImage;
    LoadAd(TeskAdType::Image);
    return TeskAdId::None;
}

// False means showFinCb will not run. True means it runs once the advertisement ends, also after a
// failure. If Video is asked for and only the Google image is loaded, ResolveVideoAd falls through
// to ResolveImageAd, and the callback receives Video as the type and GgIstImage as the id.
bool AdsManager::ShowAd(TeskAdType adType, FinishCallback showFinCb) {
    if (!_isEnable || _isShowing) return false;
    if (PopupManager* popups = PopupManager::Instance()) popups->DestroyBlockScreen(_blockScr);
    TeskAdId adId = TeskAdId::None;
    switch (adType) {
        case TeskAdType::Image:
            adId = ResolveImageAd();
            break;
        case TeskAdType::Video:
            adId = ResolveVideoAd(false);
            break;
        case TeskAdType::Reward:
            adId = ResolveRewardAd(true);
            break;
        default:
            break;
    }
    if (adId == TeskAdId::None) return false;

    if (PopupManager* popups = PopupManager::Instance())
        _blockScr = popups->CreateBlockScreen(TeskLang::Translate("SID_LOADING"));
    // The state is complete before an SDK is called, because ProcessShowAdFin ignores an ending
    // that arrives while _isShowing is false.
    _isShowing = true;
    _showAdType = adType;
    _showAdId = adId;
    _showFinCb = std::move(showFinCb);
    if (_audioMgr) _audioMgr->SetMute(true);

    const auto alive = std::weak_ptr<bool>(_alive);
    auto ggClosed = [this, alive] {
        if (!alive.expired()) OnShowGgAdFin();
    };
    bool isStarted = true;
    switch (adId) {
        case TeskAdId::AdNetVideo:
            _providers.adNet->Show(kVideoPlacement);
            break;
        case TeskAdId::AdNetReward:
            _providers.adNet->Show(kRewardPlacement);
            break;
        case TeskAdId::GgIstImage:
            isStarted = _istImageAd->ShowAd(ggClosed);
            break;
        case TeskAdId::GgIstVideo:
            AdjustGgAdVolume();
            isStarted = _istVideoAd->ShowAd(ggClosed);
            break;
        case TeskAdId::GgReward:
            AdjustGgAdVolume();
            isStarted = _rewardAd->ShowAd(ggClosed);
            break;
        default:
            isStarted = false;
            break;
    }
    if (!isStarted) {
        // Resolved as loaded but refused by the SDK: nothing is on screen,
        // so nothing may stay muted or blocked, and the caller hears "no".
        _showFinCb = nullptr;
        ProcessShowAdFin(AdShowResult::Failed);
        return false;
    }
    return true;
}

// No sound or no audio manager counts as volume 0 and mutes the advertisement. Otherwise an
// earlier mute is lifted before the volume is set.
void AdsManager::AdjustGgAdVolume() {
    if (!_providers.gg) return;
    const float volume = _audioMgr ? _audioMgr->GetSoundVolume() : 0.0f;
    if (volume > 0.0f) {
        _providers.gg->SetAppMuted(false);
        _providers.gg->SetAppVolume(volume);
    } else {
        _providers.gg->SetAppMuted(true);
    }
}

// The Google callback carries no result, so closing counts as Completed.
void AdsManager::OnShowGgAdFin() {
    TeskLog::Log(LogLevel::Test, "OnShowGgAdFin");
    ProcessShowAdFin(AdShowResult::Completed);
}

// The guard makes a second ending for the same advertisement harmless. State is reset and the
// callback moved out before it is called, so the callback may itself call ShowAd. It receives no
// result; that is left in _lastShowResult.
void AdsManager::ProcessShowAdFin(AdShowResult result) {
    if (!_isShowing) return;
    _isShowing = false;
    _lastShowResult = result;
    if (_audioMgr) _audioMgr->SetMute(false);
    if (PopupManager* popups = PopupManager::Instance()) popups->DestroyBlockScreen(_blockScr);
    _blockScr.Reset();
    const TeskAdType adType = std::exchange(_showAdType, TeskAdType::None);
    const TeskAdId adId = std::exchange(_showAdId, TeskAdId::None);
    if (auto cb = std::exchange(_showFinCb, nullptr)) cb(adType, adId);
}

// Has to be called every frame, as the AdNet SDK delivers its due notifications from its Update.
void AdsManager::Update(int64_t nowMs) {
    if (_providers.gg) _providers.gg->Update(nowMs);
    if (_providers.adNet) _providers.adNet->Update(nowMs);
}

void AdsManager::OnAdNetReady(const std::string& placementId) {
    TeskLog::Log(LogLevel::Test, "AdNet ready: " + placementId);
}

void AdsManager::OnAdNetDidError(const std::string& message) {
    TeskLog::Log(LogLevel::Test, "AdNet error: " + message);
}

void AdsManager::OnAdNetDidStart(const std::string& placementId) {
    TeskLog::Log(LogLevel::Test, "AdNet start: " + placementId);
}

// AdNet reports its own result, so skipped or failed showings are passed on as such, unlike the
// Google path.
void AdsManager::OnAdNetDidFinish(const std::string& placementId, AdShowResult result) {
    TeskLog::Log(LogLevel::Test, "ShowAds result: " + std::string(AdShowResultName(result)));
    TeskLog::Log(LogLevel::Test, "AdNet finished: " + placementId);
    ProcessShowAdFin(result);
}
