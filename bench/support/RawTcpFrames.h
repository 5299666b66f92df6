#pragma once

// The TCP side of a raw transport peer in the load benchmarks: connect to a
// loopback port, turn Nagle off, send CONNECT_REQ, then read whole frames
// until the socket closes, answering PING and handing every other frame to
// the peer that owns the socket.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "bench/support/LoadSupport.h"
#include "framework/encoding/TeskEndian.h"
#include "net/frame/FrameStream.h"

namespace BenchSupport {

class RawTcpFrames {
public:
    using VornMsgId = TeskVorn::Networking::VornMsgId;

    // The socket is the owner's (it closes it); it must outlive this.
    explicit RawTcpFrames(asio::ip::tcp::socket& socket) : _socket(socket) {}

    // Connects and reads. `owner` (kept alive by every pending read) gets
    // each frame but PING as (owner->*onFrame)(id, payload), on the
    // socket's executor.
    template <class Owner>
    void Start(const std::shared_ptr<Owner>& owner, uint16_t port, ByteArray connectPayload,
               void (Owner::*onFrame)(VornMsgId, const ByteArray&)) {
        _socket.async_connect({asio::ip::make_address("127.0.0.1"), port},
                              [this, owner, onFrame, connectPayload](const asio::error_code& ec) {
                                  if (ec) return;
                                  asio::error_code ignored;
                                  _socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                                  Write(FrameBytes(VornMsgId::CONNECT_REQ, 1, connectPayload));
                                  ReadHeader(owner, onFrame);
                              });
    }
    // One frame with the next unique id.
    void Send(VornMsgId id, std::span<const uint8_t> payload) { Write(FrameBytes(id, ++_uniqueId, payload)); }
    void Write(const ByteArray& bytes) {
        asio::error_code ignored;
        asio::write(_socket, asio::buffer(bytes), ignored);
    }

private:
    template <class Owner>
    void ReadHeader(const std::shared_ptr<Owner>& owner,
                    void (Owner::*onFrame)(VornMsgId, const ByteArray&)) {
        asio::async_read(_socket, asio::buffer(_header),
                         [this, owner, onFrame](const asio::error_code& ec, size_t) {
                             if (ec) return;
                             const int32_t length = TeskEndian::Load<int32_t>(_header.data() + 9);
                             _payload.resize(static_cast<size_t>(std::max(0, length)));
                             asio::async_read(_socket, asio::buffer(_payload),
                                              [this, owner, onFrame](const asio::error_code& ec2, size_t) {
                                                  if (ec2) return;
                                                  const auto id = static_cast<VornMsgId>(_header[0]);
                                                  if (id == VornMsgId::PING) {
                                                      Send(VornMsgId::PONG, _payload);
                                                  } else {
                                                      (owner.get()->*onFrame)(id, _payload);
                                                  }
                                                  ReadHeader(owner, onFrame);
                                              });
                         });
    }

    asio::ip::tcp::socket& _socket;
    std::array<uint8_t, TeskVorn::Networking::FrameStream::HEADER_SIZE> _header{};
    ByteArray _payload;
    uint64_t _uniqueId = 1;
};

}  // namespace BenchSupport
