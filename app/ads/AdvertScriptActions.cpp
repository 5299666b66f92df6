/*
 * Gives scripts two actions that load or show an advert through the client's advertisement
 * manager. Both come from one factory, which checks the argument, finds the manager and then takes
 * its branch.
 */
#include "app/ads/AdvertScriptActions.h"

#include <optional>
#include <string>
#include <vector>

#include "client/ClientManager.h"
#include "framework/log/TeskLog.h"
#include "platform/testing/ScriptRunner.h"

using namespace platform;

namespace {

std::optional<TeskAdType> ParseType(const std::string& word) {
    if (word == "video") return TeskAdType::Video;
    if (word == "image") return TeskAdType::Image;
    if (word == "reward") return TeskAdType::Reward;
    return std::nullopt;
}

// The manager's advertisements, once the master has set them up.
AdsManager* ReadyManager(std::string& error) {
    // The manager is looked up each time an action runs, because actions may be registered before
    // the client or the master's answer is there.
    ClientManager* client = ClientManager::Instance();
    if (!client) {
        error = "this scene runs without the client manager";
        return nullptr;
    }
    if (!client->_adsMgr.IsInit()) {
        error = "advertisements are set up once the master server has answered; wait for it";
        return nullptr;
    }
    return &client->_adsMgr;
}

ScriptRunner::Action TypedAction(bool isShow) {
    return [isShow](const std::vector<std::string>& args, std::string& error) {
        // A wrong number of arguments fails without a message; the other failures fill in the
        // error.
        if (args.size() != 1) return false;
        const auto type = ParseType(args[0]);
        if (!type) {
            error = args[0] + " is no advert type (video, image or reward)";
            return false;
        }
        AdsManager* ads = ReadyManager(error);
        if (!ads) return false;
        if (!isShow) {
            // Success means that the load was asked for, not that the advert is ready to show.
            ads->LoadAd(*type);
            return true;
        }
        // The callback may run after the action has returned, so it captures nothing.
        const bool isShown = ads->ShowAd(*type, [](TeskAdType, TeskAdId adId) {
            TeskLog::Log(LogLevel::Test, "[Script]\tadvert ended: " + std::to_string(static_cast<int>(adId)));
        });
        if (!isShown) error = "no " + args[0] + " advert is ready (or one is showing)";
        return isShown;
    };
}

}  // namespace

void AdvertScriptActions::Register(ScriptRunner& runner) {
    runner.AddAction("advert-load", "advert-load video|image|reward", TypedAction(false));
    runner.AddAction("advert-show", "advert-show video|image|reward", TypedAction(true));
}
