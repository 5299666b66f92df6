#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>

#include "net/base/IPEndPoint.h"

namespace TeskVorn::Networking {

// A network diagnostic: exchanges a few datagrams with the port finder
// service of the server (so that it sees which ports and mappings reach the
// device) and tries TCP connections to a list of the server's ports. It only
// logs what happens (level Test); nothing depends on its results.
//
// Always owned by a std::shared_ptr (receive completions and probe tasks keep
// it alive). Start and Stop run on the owner's thread, receive completions
// on the network threads, each TCP probe on a worker-pool thread.
class PortFinderClient : public std::enable_shared_from_this<PortFinderClient> {
public:
    static constexpr int32_t BUFF_SIZE = 2048;

    PortFinderClient();
    PortFinderClient(const PortFinderClient&) = delete;
    PortFinderClient& operator=(const PortFinderClient&) = delete;

    // The service's UDP port.
    int32_t _serverPort = 2235;
    // The local UDP port tried first (any free port when it is taken).
    int32_t _port = 2236;
    // The server's TCP ports probed, in this order.
    std::vector<int32_t> _tcpPorts{993, 1085, 1220, 1230, 2049, 3284, 5223, 24000, 42000};
    // How long one TCP probe waits for its connect.
    int32_t _tcpTimeoutMs = 5000;

    // Opens the UDP socket, starts receiving, sends CL_START and starts one
    // TCP probe per port. Nothing happens when hostIp resolves to nothing.
    void Start(const std::string& hostIp);
    // Sends CL_STOP once and closes the socket; later receive completions
    // and probes do nothing more.
    void Stop();

private:
    struct PortFinderState {
        std::mutex _lock;
        std::unique_ptr<asio::ip::tcp::socket> _socket;
        int32_t _port = 0;
        bool _done = false;
        std::condition_variable _doneChanged;
    };

    void BeginReceive();
    void ReadCallback(const asio::error_code& ec, size_t length);
    void OnMsgReceived(size_t length, const asio::ip::udp::endpoint& from);
    void SendUdpReceive(uint16_t port);
    void ConnectTcp(int32_t port);
    void ConnectCallback(const std::shared_ptr<PortFinderState>& state, const asio::error_code& ec);
    void Disconnect();
    // Sends under _socketLock; false without a socket.
    bool SendToService(const uint8_t* bytes, size_t length);

    std::mutex _socketLock;
    std::unique_ptr<asio::ip::udp::socket> _socket;
    std::array<uint8_t, BUFF_SIZE> _recBuff{};
    asio::ip::udp::endpoint _recFrom;
    std::optional<IPEndPoint> _hostEndpoint;
    std::atomic<bool> _isDestroy{false};
};

}  // namespace TeskVorn::Networking
