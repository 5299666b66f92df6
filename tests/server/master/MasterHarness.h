/*
 * Runs a real master service on a SQLite file inside the test process, with the network, the web
 * login and the clock replaced by objects the test controls. A test sends bytes through Send; the
 * service answers into a recording link, from which Take removes them for checking. Time moves
 * only through Advance, and work that depends on it may also need a call to the service's OnTick.
 * LoggedIn chains the steps a client goes through: connect, log in with a key bound to the client
 * id, and load the player data. Recreate puts a new service on the same file to stand for a
 * restart.
 */
#pragma once

// A master service driven in-process: a recording link, an access-key table
// standing in for the web login, storage in a temporary folder and a manual
// clock.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/util/TeskDateTime.h"
#include "server/master/MasterService.h"
#include "server/master/account/AccountRules.h"
#include "server/master/storage/StorageMasterStore.h"
#include "server/store/SqliteStorage.h"
#include "support/MasterTestClient.h"
#include "support/TestTempDir.h"

namespace master_test {

// The content is loaded at the first call and shared for the rest of the process, so tests do not
// pay for it again.
inline std::shared_ptr<const MasterCatalogue> Seed() {
    static auto catalogue = MasterCatalogue::LoadFromDir(THAICHESS_CONTENT_DIR);
    return catalogue;
}

// A base class of its own because bases are built in the order they are listed, before members. As
// a member of FileMasterStore, the database would not exist yet when StorageMasterStore is given
// it.
struct SqliteHolder {
    explicit SqliteHolder(const std::filesystem::path& file) : sqlite(file) {}
    SqliteStorage sqlite;
};

// The master's storage on a SQLite file, as the server runs it.
class FileMasterStore : private SqliteHolder, public StorageMasterStore {
public:
    explicit FileMasterStore(const std::filesystem::path& file,
                             const TeskClock& clock = TeskSystemClock::Instance())
        : SqliteHolder(file), StorageMasterStore(sqlite, *Seed(), clock) {}
    SqliteStorage& Sqlite() { return sqlite; }
};

// Keeps messages per connection in the order sent. Close only notes the id: it neither stops later
// recording nor calls OnDisconnected, which a test must do itself.
class RecordingLink : public MasterLink {
public:
    void Send(uint64_t connId, ByteArray payload) override { sent[connId].push_back(std::move(payload)); }
    void Close(uint64_t connId) override { closed.insert(connId); }
    std::map<uint64_t, std::vector<ByteArray>> sent;
    std::set<uint64_t> closed;
};

class KeyTable : public LoginKeyVerifier {
public:
    void Authorise(const std::string& key, uint32_t id, const std::string& clientId) {
        _keys.insert({key, id, clientId});
    }
    // Key, account and client id must match together. Erasing the entry makes a key good for one
    // login: the first call erases 1 and succeeds, a second erases 0 and fails.
    bool ConsumeAuthorisedKey(const std::string& key, uint32_t id, const std::string& clientId) override {
        return _keys.erase({key, id, clientId}) == 1;
    }

private:
    std::set<std::tuple<std::string, uint32_t, std::string>> _keys;
};

// Whether `text` is `length` lower-case hex digits.
inline bool IsLowerHex(const std::string& text, size_t length) {
    // The length is compared first, so an empty text passes only for a length of 0. Capitals fail:
    // "0aF" is refused for length 3.
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The id takes one byte and the fields follow in the order the callback writes them. Messages
// without fields leave the callback out.
inline ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

inline ByteArray IdMsg(TCMMsgId id, uint32_t value) {
    return Msg(id, [&](TeskByteList& l) { l.Write(value); });
}

class MasterHarness : public ::testing::Test {
protected:
    // Now and Advance count in clock ticks, so durations in tests are multiples of this.
    static constexpr int64_t kSec = TeskDateTime::TicksPerSecond;
    // 2026-03-01 10:00 UTC = 17:00 in Thailand.
    static TeskUtcTime Start() { return TeskDateTime::FromParts(2026, 3, 1, 10); }

    MasterHarness() { Recreate(); }

    // A new service on the same storage (a restart).
    void Recreate(MasterSettings settings = {}) {
        // The service uses the store, so it goes first; the old store must then let go of the file
        // before a new one opens it. Clock, keys, session directory and link are kept, but the new
        // service has not been told of earlier connections, so tests connect again.
        _master.reset();
        _store.reset();
        _store = std::make_unique<FileMasterStore>(_dir.Path() / "thaichess.db", _clock);
        _master =
            std::make_unique<MasterService>(Seed(), *_store, _keys, _directory, _clock, settings, _link);
    }

    MasterService& Master() { return *_master; }
    MasterStore& Store() { return *_store; }
    int64_t Now() const { return _clock.UtcNowTick(); }
    void Advance(int64_t ticks) { _clock.Advance(TeskTicks(ticks)); }

    // The service handles the message within this call, so the answers can be taken straight
    // afterwards.
    void Send(uint64_t conn, ByteArray payload) { _master->OnData(conn, payload); }

    // A transport connection that has done APP_CONNECT.
    uint64_t AppConnect(int clientType = 2) {
        // Numbers are not reused, even after Recreate, so messages of an old connection cannot mix
        // with those of a new one.
        const uint64_t conn = ++_nextConn;
        _master->OnConnected(conn);
        Send(conn, Msg(TCMMsgId::APP_CONNECT_REQ, [&](TeskByteList& l) {
                 l.Write(R"({"version":"1.1.10","type":)" + std::to_string(clientType) + "}");
             }));
        auto sent = Take(conn);
        EXPECT_EQ(sent.size(), 1u);
        // The client id the service gave out is kept, since a login key is valid only together
        // with it.
        if (!sent.empty()) _clientIds[conn] = TeskJson::GetString(sent[0].Json(), "clientId");
        return conn;
    }

    uint32_t NewAccount(const std::string& name = "") {
        // Written straight to the store, without any message to the service. The day comes from
        // the manual clock, so the account fits the test's time.
        AccountRecord account =
            AccountRecord::CreateNew(*Seed(), UserType::Guest, AccountRules::ThaiDay(Now()));
        account.name = name;
        return _store->CreateAccount(account);
    }

    // The web login authorising `key` for the account and the connection's client id.
    void AuthoriseKey(const std::string& key, uint32_t account, uint64_t conn) {
        _keys.Authorise(key, account, _clientIds[conn]);
    }
    void SendLoginKey(uint64_t conn, uint32_t account, const std::string& key) {
        // Does not authorise the key, so a test can also send one that is unknown or already used.
        Send(conn, Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
                 l.Write(account);
                 l.Write(key);
             }));
    }
    // Sends LOGIN_REQ with a key the web login authorised for this connection.
    void SendLogin(uint64_t conn, uint32_t account) {
        // A fresh key each time, because a login uses its key up.
        const std::string key = "key" + std::to_string(++_nextKey);
        AuthoriseKey(key, account, conn);
        SendLoginKey(conn, account, key);
    }

    // A logged-in connection whose player records are loaded.
    uint64_t LoggedIn(uint32_t account, int clientType = 2) {
        const uint64_t conn = AppConnect(clientType);
        SendLogin(conn, account);
        Send(conn, Msg(TCMMsgId::CHA_DATA_REQ));
        auto sent = Take(conn);
        // One answer for the login and one for the player data. Taking them here lets the caller
        // start with nothing recorded; a further push at login would fail this check.
        EXPECT_EQ(sent.size(), 2u);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].Reader().ReadByte(), static_cast<uint8_t>(TCMMsgId::LOGIN_REQ));
        }
        return conn;
    }

    std::vector<Sent> Take(uint64_t conn) {
        std::vector<Sent> out;
        // Each entry pairs the id from the first byte with the whole payload. An empty payload
        // makes at() throw.
        for (auto& payload : _link.sent[conn]) out.push_back({static_cast<TCMMsgId>(payload.at(0)), payload});
        // Clearing means that the next Take returns only what was sent since.
        _link.sent[conn].clear();
        return out;
    }

    std::vector<TCMMsgId> TakeIds(uint64_t conn) {
        std::vector<TCMMsgId> ids;
        // Uses up the messages as Take does, so their contents cannot be read afterwards.
        for (const auto& sent : Take(conn)) ids.push_back(sent.id);
        return ids;
    }

    bool IsClosed(uint64_t conn) const { return _link.closed.count(conn) != 0; }
    const std::string& ClientId(uint64_t conn) { return _clientIds[conn]; }
    SessionDirectory& Directory() { return _directory; }

    // Reads the stored record, not what the service holds in memory. The account must exist, as
    // the result is dereferenced unchecked.
    AccountRecord Stored(uint32_t account) { return *_store->LoadAccount(account, *Seed()); }

private:
    // Members are destroyed in reverse order: the service goes before the store, and both before
    // the link, keys, directory, clock and folder they use. Keep this order when adding members.
    TestTempDir _dir;
    TeskManualClock _clock{Start()};
    SessionDirectory _directory;
    KeyTable _keys;
    RecordingLink _link;
    std::unique_ptr<FileMasterStore> _store;
    std::unique_ptr<MasterService> _master;
    uint64_t _nextConn = 0;
    int _nextKey = 0;
    std::map<uint64_t, std::string> _clientIds;
};

}  // namespace master_test
