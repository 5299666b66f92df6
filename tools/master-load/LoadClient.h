#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include "data/common/TCMMsgId.h"
#include "framework/encoding/ByteArray.h"
#include "tools/master-load/LoadStats.h"

// One scripted master client of the load generator, on raw asynchronous
// sockets (thousands of them share a few threads): the transport's connect
// exchange, APP_CONNECT, then LOGIN_REQ with a key the caller obtains from
// the web login, SET_NAME, and a steady mix of requests whose answer
// latencies go to LoadStats.
class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    struct Shared {
        std::string host = "127.0.0.1";
        int port = 7530;
        std::string connectToken;  // base64(SHA-1(connect string))
        double requestsPerSecond = 10;
        LoadStats* latency = nullptr;
        std::atomic<int64_t> answered{0};
        std::atomic<int64_t> failures{0};
        std::atomic<bool> running{true};
    };
    // Called on the socket's thread with the client id once app-connected;
    // the callee logs in through the web and calls Login (from any thread).
    using OnClientId = std::function<void(const std::shared_ptr<LoadClient>&, const std::string&)>;

    LoadClient(asio::io_context& io, Shared& shared, int index, OnClientId onClientId);
    void Start();
    // LOGIN_REQ with the web-authorised key; then naming and the mix.
    void Login(uint32_t accountId, const std::string& gkey);
    // Gives up the client (its web login failed); reported once.
    void Abandon(const std::string& why);
    bool IsLoggedIn() const { return _loggedIn; }
    bool IsFailed() const { return _failed; }
    int Index() const { return _index; }
    // Called once per client: logged in, or failed before that.
    std::function<void(bool)> onLoggedIn;

private:
    struct Pending {
        TCMMsgId answer;
        std::chrono::steady_clock::time_point sent;
    };
    void Fail(const char* what);
    void SendFrame(uint8_t vornId, const ByteArray& payload);
    void SendMessage(const ByteArray& payload, TCMMsgId answer, bool timed);
    void WriteNext();
    void ReadHeader();
    void ReadPayload(uint8_t vornId, int32_t length);
    void OnFrame(uint8_t vornId, ByteArray payload);
    void OnMessage(const ByteArray& payload);
    void ScheduleNext();
    void SendOneOfTheMix();

    asio::strand<asio::io_context::executor_type> _strand;
    Shared& _shared;
    const int _index;
    OnClientId _onClientId;
    asio::ip::tcp::socket _socket;
    asio::steady_timer _timer;
    std::array<uint8_t, 13> _header{};
    ByteArray _payload;
    std::deque<ByteArray> _writes;
    std::deque<Pending> _pending;
    std::mt19937 _random;
    uint64_t _nextUniqueId = 1;
    bool _loggedIn = false, _failed = false, _named = false;
    std::atomic<bool> _reported{false};
};
