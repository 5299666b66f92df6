/*
 * Builds the ad configuration, gives the simulated ad providers to the ads manager, and runs a
 * continuation behind an auto-show ad. SetupAds fills one shared config from two adSim blocks, and
 * both providers receive that config and one common presenter. The manager keeps the config too,
 * in _adSimConfig. ShowAutoShowAdThen ties its continuation to _alive, so a call that comes after
 * the manager has gone does nothing.
 */
#include "client/ClientManager.h"
#include "client/ads/overlay/AdOverlayPresenter.h"
#include "client/ads/sim/SimAdNetSdk.h"
#include "client/ads/sim/SimGgMobileAds.h"
#include "framework/json/TeskJson.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/TextAsset.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

namespace {

constexpr const char* kPackagedConfigPath = "AppConfig";

void ReadAdSimBlock(AdSimConfig& config, const JsonNode* block, const std::string& source) {
    if (!block) return;
    for (const std::string& problem : config.ReadBlock(*block))
        TeskLog::Log(LogLevel::Error, "[AdSim]\t" + source + ": " + problem);
}

}  // namespace

void ClientManager::SetupAds() {
    // The packaged block gives this build's defaults, the local one changes them.
    auto config = std::make_shared<AdSimConfig>();
    if (auto asset = TeskResource::GetAsset<TextAsset>(kPackagedConfigPath, false)) {
        const auto packaged = TeskJson::TryParse(asset->GetText());
        if (packaged && packaged->is_object())
            ReadAdSimBlock(*config, TeskJson::Find(*packaged, "adSim"), "packaged AppConfig.json");
        else
            TeskLog::Log(LogLevel::Error, "[AdSim]\tthe packaged AppConfig.json is not a JSON object");
    }
    // Must come after the packaged block: both are read into the same object, so this order lets
    // the local values win.
    ReadAdSimBlock(*config, TeskJson::Find(_configNode, "adSim"), "AppConfig.json");
    _adSimConfig = config;

    auto presenter = std::make_shared<AdOverlayPresenter>(GetEngine());
    AdsProviders providers;
    providers.gg = std::make_shared<SimGgMobileAds>(config, presenter);
    providers.adNet = std::make_shared<SimAdNetSdk>(config, presenter);
    providers.platform = GetEngine().GetApplication().GetPlatform();
    _adsMgr.SetProviders(std::move(providers));
}

void ClientManager::ShowAutoShowAdThen(std::function<void()> next) {
    auto proceed = [this, alive = std::weak_ptr<bool>(_alive), next = std::move(next)] {
        if (alive.expired()) return;
        LoadAutoShowAd();
        if (next) next();
    };
    // A false result means the callback was not taken over, so it runs here; without this call
    // next would be lost.
    if (!ShowAutoShowAd(proceed)) proceed();
}
