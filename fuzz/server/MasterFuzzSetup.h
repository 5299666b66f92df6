#pragma once

// What the fuzzers of the master service share: a link that keeps the ids
// of the messages sent on each connection, the login key verifier, message
// building, storage in memory over the packaged catalogue, and a login.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/player/RequestRoomInfo.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/util/TeskDateTime.h"
#include "server/master/MasterService.h"
#include "server/master/storage/StorageMasterStore.h"
#include "server/store/SqliteStorage.h"

namespace masterfuzz {

// Prints what broke, naming the fuzzer, and aborts (a crash to libFuzzer);
// each fuzzer defines it.
[[noreturn]] void Fail(const char* what);

class Link : public MasterLink {
public:
    void Send(uint64_t connId, ByteArray payload) override {
        if (payload.empty()) Fail("an empty message was sent");
        sent[connId].push_back(payload[0]);
    }
    void Close(uint64_t connId) override { closed.insert(connId); }
    // The id of the last message sent on the connection, 0 before any.
    uint8_t Last(uint64_t connId) {
        const std::vector<uint8_t>& ids = sent[connId];
        return ids.empty() ? 0 : ids.back();
    }
    bool WasSent(uint64_t connId, TCMMsgId id) {
        const std::vector<uint8_t>& ids = sent[connId];
        return std::find(ids.begin(), ids.end(), static_cast<uint8_t>(id)) != ids.end();
    }

    std::map<uint64_t, std::vector<uint8_t>> sent;
    std::set<uint64_t> closed;
};

// Takes "fuzz" as every player's login key.
class Keys : public LoginKeyVerifier {
public:
    bool ConsumeAuthorisedKey(const std::string& key, uint32_t, const std::string&) override {
        return key == "fuzz";
    }
};

inline ByteArray Message(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

// CREATE_MATCH_REQ for a quick match on the channel with that think time.
inline ByteArray QuickMatchRequest(int32_t channelId, int32_t thinkMinutes) {
    RequestRoomInfo request;
    request._findInfo._channelId = channelId;
    request._findInfo._thinkTimeMinute = thinkMinutes;
    return Message(TCMMsgId::CREATE_MATCH_REQ,
                   [&](TeskByteList& l) { l.WriteByteArray(request.ToByteData()); });
}

// The master's storage in memory, kept across a fuzzer's runs.
struct StoreInMemory {
    std::shared_ptr<const MasterCatalogue> catalogue = MasterCatalogue::LoadFromDir(THAICHESS_CONTENT_DIR);
    SqliteStorage sqlite{":memory:"};
    StorageMasterStore store{sqlite, *catalogue, TeskSystemClock::Instance()};

    // A new guest account of that name, as `adjust` leaves it.
    uint32_t AddGuest(const char* name, const std::function<void(AccountRecord&)>& adjust = nullptr) {
        AccountRecord record = AccountRecord::CreateNew(*catalogue, UserType::Guest, 0);
        record.name = name;
        if (adjust) adjust(record);
        return store.CreateAccount(record);
    }
};

// Connects, app-connects and logs in; false when the service did not answer
// each step as it should.
inline bool LogIn(MasterService& master, Link& link, uint64_t conn, uint32_t account) {
    master.OnConnected(conn);
    master.OnData(conn, Message(TCMMsgId::APP_CONNECT_REQ, [](TeskByteList& l) {
                      l.Write(std::string(R"({"version":"1.1.10","type":2})"));
                  }));
    if (link.Last(conn) != static_cast<uint8_t>(TCMMsgId::APP_CONNECT_RES)) return false;
    master.OnData(conn, Message(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
                      l.Write(account);
                      l.Write(std::string("fuzz"));
                  }));
    return link.Last(conn) == static_cast<uint8_t>(TCMMsgId::MSG_RES);
}

}  // namespace masterfuzz
