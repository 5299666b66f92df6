#pragma once

// A datagram relay on loopback between one client and one server that drops,
// duplicates, delays and reorders datagrams with set probabilities. Every
// decision comes from a random generator with a fixed seed (one per
// direction), so a run takes the same decisions for the same datagrams.
//
// Header-only so that the benchmarks can use it as well as the tests.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

namespace UdpTest {

struct RelayProfile {
    double drop = 0;       // probability that a datagram is lost
    double duplicate = 0;  // probability that a second copy follows later
    double reorder = 0;    // probability that a datagram is held back
    int maxDelayMs = 0;    // a held-back datagram or copy waits 1 to maxDelayMs ms
    uint32_t seed = 1;
    // Drops every datagram for which it returns true (before the random
    // decisions, which are still drawn so that the sequence stays the same).
    std::function<bool(bool toServer, std::span<const uint8_t> datagram)> dropIf;
};

struct RelayCounts {
    uint64_t received = 0, dropped = 0, duplicated = 0, delayed = 0;
};

class LossyUdpRelay {
public:
    // Forwards to 127.0.0.1:serverPort; clients send to 127.0.0.1:Port().
    LossyUdpRelay(uint16_t serverPort, RelayProfile profile)
        : _profile(std::move(profile)), _toServerRandom(_profile.seed), _toClientRandom(_profile.seed + 1) {
        _socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (_socket < 0) throw std::runtime_error("relay socket");
        sockaddr_in local = Loopback(0);
        if (::bind(_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
            throw std::runtime_error("relay bind");
        socklen_t size = sizeof(local);
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&local), &size);
        _port = ntohs(local.sin_port);
        _server = Loopback(serverPort);
        _thread = std::thread([this] { Run(); });
    }

    ~LossyUdpRelay() {
        _stop = true;
        _thread.join();
        ::close(_socket);
    }

    LossyUdpRelay(const LossyUdpRelay&) = delete;
    LossyUdpRelay& operator=(const LossyUdpRelay&) = delete;

    uint16_t Port() const { return _port; }

    // While not lossy every datagram is forwarded at once and no decision is
    // drawn.
    void SetLossy(bool lossy) { _lossy = lossy; }

    // Datagrams held back and not yet forwarded.
    size_t HeldCount() const {
        std::lock_guard lock(_countLock);
        return _held.size();
    }

    RelayCounts Counts() const {
        std::lock_guard lock(_countLock);
        return _counts;
    }

private:
    struct Held {
        std::chrono::steady_clock::time_point due;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    static bool Same(const sockaddr_in& a, const sockaddr_in& b) {
        return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
    }

    void Run() {
        std::vector<uint8_t> buffer(65536);
        while (!_stop) {
            SendDue();
            pollfd poller{_socket, POLLIN, 0};
            if (::poll(&poller, 1, 1) <= 0) continue;
            sockaddr_in from{};
            socklen_t size = sizeof(from);
            const ssize_t length = ::recvfrom(_socket, buffer.data(), buffer.size(), 0,
                                              reinterpret_cast<sockaddr*>(&from), &size);
            if (length < 0) continue;
            const bool toServer = !Same(from, _server);
            if (toServer) {
                _client = from;
                _hasClient = true;
            } else if (!_hasClient) {
                continue;
            }
            Relay(toServer, std::span<const uint8_t>(buffer.data(), static_cast<size_t>(length)));
        }
    }

    void Relay(bool toServer, std::span<const uint8_t> datagram) {
        const sockaddr_in to = toServer ? _server : _client;
        if (!_lossy) {
            Send(to, std::vector<uint8_t>(datagram.begin(), datagram.end()));
            return;
        }
        std::mt19937& random = toServer ? _toServerRandom : _toClientRandom;
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        std::uniform_int_distribution<int> delay(1, std::max(1, _profile.maxDelayMs));
        const bool lose = chance(random) < _profile.drop;
        const bool copy = chance(random) < _profile.duplicate;
        const bool holdBack = chance(random) < _profile.reorder;
        const int delayMs = delay(random);
        const int copyDelayMs = delay(random);
        std::lock_guard lock(_countLock);
        ++_counts.received;
        if (lose || (_profile.dropIf && _profile.dropIf(toServer, datagram))) {
            ++_counts.dropped;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        std::vector<uint8_t> bytes(datagram.begin(), datagram.end());
        if (copy) {
            ++_counts.duplicated;
            _held.push_back({now + std::chrono::milliseconds(copyDelayMs), to, bytes});
        }
        if (holdBack) {
            ++_counts.delayed;
            _held.push_back({now + std::chrono::milliseconds(delayMs), to, std::move(bytes)});
        } else {
            Send(to, bytes);
        }
    }

    void SendDue() {
        std::vector<Held> due;
        {
            std::lock_guard lock(_countLock);
            const auto now = std::chrono::steady_clock::now();
            for (auto it = _held.begin(); it != _held.end();) {
                if (it->due <= now) {
                    due.push_back(std::move(*it));
                    it = _held.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const Held& held : due) Send(held.to, held.bytes);
    }

    void Send(const sockaddr_in& to, const std::vector<uint8_t>& bytes) {
        ::sendto(_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }

    RelayProfile _profile;
    std::mt19937 _toServerRandom;
    std::mt19937 _toClientRandom;
    int _socket = -1;
    uint16_t _port = 0;
    sockaddr_in _server{};
    sockaddr_in _client{};
    bool _hasClient = false;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _lossy{true};
    mutable std::mutex _countLock;
    RelayCounts _counts;
    std::vector<Held> _held;
    std::thread _thread;
};

}  // namespace UdpTest
