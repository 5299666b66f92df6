/*
 * Records requests to the operating system instead of carrying them out, so tests can inspect them
 * afterwards.
 */
#include "platform/headless/HeadlessSystem.h"

namespace platform {

bool HeadlessSystem::OpenUrl(const std::string& url) {
    // An empty address is refused and not recorded.
    if (url.empty()) return false;
    _openedUrls.push_back(url);
    return true;
}

void HeadlessSystem::CallAndroidActivity(const std::string& method, const std::vector<std::string>& args) {
    // Shares one list with CallIos, which keeps the order across both; the first field tells them
    // apart.
    _nativeCalls.push_back({"android", method, args});
}

std::optional<int> HeadlessSystem::ReadSystemSetting(const std::string& name) {
    const auto it = _settings.find(name);
    // An unset name gives no value, which differs from a setting of 0.
    if (it == _settings.end()) return std::nullopt;
    return it->second;
}

void HeadlessSystem::CallIos(const std::string& function, const std::vector<std::string>& args) {
    _nativeCalls.push_back({"ios", function, args});
}

}  // namespace platform
