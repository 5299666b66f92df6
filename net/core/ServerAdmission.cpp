#include "net/core/ServerAdmission.h"

#include "framework/encoding/TeskByteError.h"

namespace TeskVorn::Networking {
namespace {

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::vector<std::string> ServerAdmission::BannedAddresses() const {
    const int64_t now = AdmissionTimeMs();
    std::lock_guard lock(_lock);
    std::vector<std::string> addresses;
    for (const auto& [address, until] : _bannedUntil)
        if (now < until) addresses.push_back(address);
    return addresses;
}

void ServerAdmission::BanPlayer(uint64_t networkId, int minutes) {
    PlayerPtr player = GetPlayer(networkId);
    if (!player || !player->_endPoint) return;
    {
        std::lock_guard lock(_lock);
        _bannedUntil[player->_endPoint->Address.to_string()] =
            AdmissionTimeMs() + static_cast<int64_t>(minutes) * 60000;
    }
    Disconnect(player);
}

void ServerAdmission::SetConnectionFilter(std::shared_ptr<Filters::IConnectionFilter> filter) {
    std::lock_guard lock(_lock);
    _filter = std::move(filter);
}

bool ServerAdmission::IsAddressAllowed(const IPEndPoint& remote) {
    const std::string address = remote.Address.to_string();
    {
        std::lock_guard lock(_lock);
        auto ban = _bannedUntil.find(address);
        if (ban != _bannedUntil.end()) {
            if (AdmissionTimeMs() < ban->second) return false;
            _bannedUntil.erase(ban);
        }
    }
    auto filter = GetFilter();
    return !filter || filter->CanConnect(address, remote.Port);
}

bool ServerAdmission::CanAccept(const PlayerPtr& peer) const {
    auto filter = GetFilter();
    return !filter || filter->CanAccept(peer);
}

std::shared_ptr<Filters::IConnectionFilter> ServerAdmission::GetFilter() const {
    std::lock_guard lock(_lock);
    return _filter;
}

bool ServerAdmission::TokenMatches(FrameStream& frame, const std::string& token) {
    try {
        frame._streamData.ResetPointer();
        return ConstantTimeEquals(frame._streamData.ReadUTF8String(), token);
    } catch (const TeskByteError&) {
        return false;
    }
}

}  // namespace TeskVorn::Networking
