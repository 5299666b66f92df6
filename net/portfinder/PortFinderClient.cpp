#include "net/portfinder/PortFinderClient.h"

#include <chrono>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/log/TeskLog.h"
#include "net/core/NetIoContext.h"
#include "net/core/NetWorker.h"
#include "net/portfinder/PortFinderMsgId.h"
#include "net/threading/Task.h"

namespace TeskVorn::Networking {

PortFinderClient::PortFinderClient() = default;

void PortFinderClient::Start(const std::string& hostIp) {
    try {
        _isDestroy = false;
        std::optional<IPEndPoint> endPoint = NetWorker::ResolveHost(hostIp, _serverPort);
        if (!endPoint) return;
        _hostEndpoint = endPoint;
        const asio::ip::udp protocol = endPoint->IsIpv6() ? asio::ip::udp::v6() : asio::ip::udp::v4();
        const asio::ip::address any = endPoint->IsIpv6() ? asio::ip::address(asio::ip::address_v6::any())
                                                         : asio::ip::address(asio::ip::address_v4::any());
        auto socket = std::make_unique<asio::ip::udp::socket>(NetIoContext::Default()->Io(), protocol);
        asio::error_code ec;
        socket->bind({any, static_cast<uint16_t>(_port)}, ec);
        if (ec) socket->bind({any, 0});
        {
            std::lock_guard lock(_socketLock);
            _socket = std::move(socket);
        }
        BeginReceive();
        const uint8_t start = static_cast<uint8_t>(PortFinderMsgId::CL_START);
        SendToService(&start, 1);
        auto self = shared_from_this();
        for (int32_t port : _tcpPorts) {
            {
                std::lock_guard lock(_socketLock);
                if (!_socket) break;
            }
            Threading::Task::Queue([self, port] { self->ConnectTcp(port); });
        }
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test, std::string("[FinderClient:ClientStart]\t Exception") + e.what());
    }
}

void PortFinderClient::Stop() {
    _isDestroy = true;
    Disconnect();
}

// --- UDP exchange --------------------------------------------------------------

bool PortFinderClient::SendToService(const uint8_t* bytes, size_t length) {
    std::lock_guard lock(_socketLock);
    if (!_socket || !_hostEndpoint) return false;
    _socket->send_to(asio::buffer(bytes, length), _hostEndpoint->ToUdp());
    return true;
}

void PortFinderClient::BeginReceive() {
    std::lock_guard lock(_socketLock);
    if (!_socket) return;
    auto self = shared_from_this();
    _socket->async_receive_from(
        asio::buffer(_recBuff), _recFrom,
        [self](const asio::error_code& ec, size_t length) { self->ReadCallback(ec, length); });
}

void PortFinderClient::ReadCallback(const asio::error_code& ec, size_t length) {
    if (_isDestroy) return;
    try {
        if (ec) throw asio::system_error(ec);
        OnMsgReceived(length, _recFrom);
        BeginReceive();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test, std::string("[FinderClient:ReadCallback]\t Exception") + e.what());
    }
}

void PortFinderClient::OnMsgReceived(size_t length, const asio::ip::udp::endpoint& from) {
    try {
        TeskByte packet;
        packet.Clone(std::span<const uint8_t>(_recBuff.data(), length), static_cast<int32_t>(length));
        if (length == 0) return;
        const auto msgId = static_cast<PortFinderMsgId>(packet.ReadByte());
        TeskLog::Log(LogLevel::Test, "[FinderClient:OnMsgReceived]\t" + PortFinderMsgIdName(msgId));
        if (msgId == PortFinderMsgId::SV_SEND) SendUdpReceive(from.port());
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[FinderClient:OnMsgReceived]\t Exception:") + e.what());
    }
}

void PortFinderClient::SendUdpReceive(uint16_t port) {
    try {
        uint8_t datagram[5];
        datagram[0] = static_cast<uint8_t>(PortFinderMsgId::CL_RECEIVE);
        TeskEndian::Store(datagram + 1, static_cast<int32_t>(port));
        SendToService(datagram, sizeof(datagram));
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[FinderClient:SendUdpReceive]\t Exception:") + e.what());
    }
}

void PortFinderClient::Disconnect() {
    try {
        std::lock_guard lock(_socketLock);
        if (!_socket) return;
        try {
            const uint8_t stop = static_cast<uint8_t>(PortFinderMsgId::CL_STOP);
            if (_hostEndpoint) _socket->send_to(asio::buffer(&stop, 1), _hostEndpoint->ToUdp());
        } catch (const std::exception& e) {
            TeskLog::Log(LogLevel::Test,
                         std::string("[FinderClient:Disconnect]\t SendTo Exception:") + e.what());
        }
        asio::error_code ignored;
        _socket->close(ignored);
        _socket.reset();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[FinderClient:Disconnect]\t Exception:") + e.what());
    }
}

// --- TCP probes --------------------------------------------------------------------

void PortFinderClient::ConnectTcp(int32_t port) {
    const auto started = std::chrono::steady_clock::now();
    const std::string portText = std::to_string(port);
    try {
        auto state = std::make_shared<PortFinderState>();
        state->_port = port;
        const IPEndPoint target(_hostEndpoint->Address, static_cast<uint16_t>(port));
        {
            std::lock_guard lock(state->_lock);
            state->_socket = std::make_unique<asio::ip::tcp::socket>(NetIoContext::Default()->Io());
            state->_socket->open(target.IsIpv6() ? asio::ip::tcp::v6() : asio::ip::tcp::v4());
            auto self = shared_from_this();
            state->_socket->async_connect(target.ToTcp(), [self, state](const asio::error_code& ec) {
                self->ConnectCallback(state, ec);
            });
        }
        std::unique_lock lock(state->_lock);
        if (!state->_doneChanged.wait_for(lock, std::chrono::milliseconds(_tcpTimeoutMs),
                                          [&] { return state->_done; })) {
            TeskLog::Log(LogLevel::Test, "[FinderClient:ConnectTcp]\t Port:" + portText + "\t Timeout");
            state->_done = true;
            if (state->_socket) {
                asio::error_code ignored;
                state->_socket->close(ignored);
            }
        }
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test,
                     "[FinderClient:ConnectTcp]\t Port:" + portText + "\t Exception:" + e.what());
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    TeskLog::Log(LogLevel::Test,
                 "[FinderClient:ConnectTcp]\t Port:" + portText + "\t End:" + std::to_string(elapsed));
}

void PortFinderClient::ConnectCallback(const std::shared_ptr<PortFinderState>& state,
                                       const asio::error_code& ec) {
    std::lock_guard lock(state->_lock);
    const bool timedOut = state->_done;
    state->_done = true;
    state->_doneChanged.notify_all();
    if (timedOut || _isDestroy) return;
    if (ec)
        TeskLog::Log(LogLevel::Test, "[FinderClient:ConnectCallback]\t Port:" + std::to_string(state->_port) +
                                         "\t Exception:" + ec.message());
    if (state->_socket) {
        asio::error_code ignored;
        state->_socket->close(ignored);
    }
}

}  // namespace TeskVorn::Networking
