#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "net/core/NetWorker.h"
#include "net/tcp/TcpConnectData.h"

namespace TeskVorn::Networking {

// Stream handling shared by the TCP client and server: cutting the received
// byte stream into frames and queued asynchronous sending, one send in
// flight per peer.
class BaseTCP : public NetWorker {
public:
    using NetWorker::NetWorker;

    bool IsStream() const override { return true; }

    // Most bytes of waiting frames that one send takes along.
    static constexpr size_t MAX_SEND_BATCH = 64 * 1024;

    // Queues the frame for the peer and starts sending when no send is in
    // flight; frames leave in queue order, each completely before the next.
    // A send takes the frames waiting when it starts (at least one, at most
    // MAX_SEND_BATCH bytes), so that a busy connection needs few system calls;
    // what the socket takes at once is written by the calling thread, the
    // rest by completions on the network threads.
    // Without the peer or its socket the frame is dropped. frame may be null
    // to only start the next waiting one. With a send queue limit, a frame
    // that finds the waiting frames at the limit is dropped and
    // OnSendQueueFull is called instead (a frame finding the queue empty is
    // always taken, whatever its size).
    void SendAsync(const PlayerPtr& netPlayer, const FramePtr& frame);
    // Empties the peer's queue of waiting frames.
    void ClearSend(const PlayerPtr& player);
    // Detaches the peer's TCP data, closes its socket and wakes the peer's
    // send waiters.
    static void DestroyTcpConnectData(NetworkingPlayer& peer);

    // Most frames and bytes waiting to be sent to one peer.
    struct SendQueueLimit {
        size_t maxBytes = 0;
        size_t maxFrames = 0;
    };

protected:
    // Closes the peer's connection after a receive or send error, the end
    // of its stream, or a DISCONNECT frame.
    virtual void DropPeer(const PlayerPtr& peer) = 0;
    // The peer's waiting frames are at the limit (see SendAsync); called
    // outside the peer's locks, possibly for several frames in a row.
    virtual void OnSendQueueFull(const PlayerPtr& /*peer*/) {}
    // Set once before the first peer exists; none (unbounded) by default.
    void SetSendQueueLimit(SendQueueLimit limit) { _sendQueueLimit = limit; }
    // Largest payload length the peer may announce.
    virtual int32_t MaxPayloadLength(const PlayerPtr& /*peer*/) const { return _settings.maxFrameSize; }
    // The class name used in log lines.
    virtual const char* LogName() const = 0;

    // Begins the next receive of the peer's socket; false when it cannot be
    // started.
    bool BeginReceive(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon);
    // Cuts the bytesRead bytes now in tcpCon._buff into frames.
    void OnBytesReceived(const PlayerPtr& peer, TcpConnectData& tcpCon, int32_t bytesRead);

    // Cuts bytes[0, bytesRead) into frames and delivers each through
    // FireRead; a DISCONNECT frame drops the peer and ends the processing.
    // An announced payload length that is negative or above
    // MaxPayloadLength throws.
    void ReadTcpMsg(const PlayerPtr& netPlayer, TcpConnectData& tcpCon, const uint8_t* bytes,
                    int32_t bytesRead);
    // The bytes to parse: the receive buffer alone, or the leftover bytes
    // followed by the received ones in the working buffer (bytesRead grows
    // by the leftover, which is dropped).
    const uint8_t* GetBytesRead(TcpConnectData& tcpCon, int32_t& bytesRead);
    // Starts a frame at ind. Fewer than 13 bytes are kept as the leftover
    // and give none.
    std::unique_ptr<TcpMessage> GetNextMessage(const PlayerPtr& netPlayer, TcpConnectData& tcpCon,
                                               const uint8_t* bytes, int32_t& ind, int32_t available);
    // Adds up to available payload bytes to the frame under assembly.
    void ContinueReadMessage(const uint8_t* bytes, int32_t& ind, int32_t available, TcpMessage& msg);

    // How long a final frame waits for the frames queued before it.
    static constexpr int FINAL_FRAME_WAIT_MS = 1000;

    // Sends the whole frame before returning.
    asio::error_code SendSync(TcpConnectData& tcpCon, const FrameStream& frame);
    // How SendFinalFrame waits: for the frames queued before it to leave
    // (never on a network thread), and for the socket to take the frame
    // (without writeLimitMs, as long as it takes).
    struct FinalFrameWait {
        int drainMs = FINAL_FRAME_WAIT_MS;
        std::optional<int> writeLimitMs;
    };
    // Sends `frame` synchronously as the last frame to the peer: first waits
    // until the frames queued before it have left, so that it never lands
    // inside one of them; nothing is sent to the peer after it. False when it
    // was not sent (no socket, or the queue did not drain); ec tells a failed
    // or timed-out send.
    bool SendFinalFrame(const PlayerPtr& peer, const FrameStream& frame, asio::error_code& ec,
                        FinalFrameWait wait);
    bool SendFinalFrame(const PlayerPtr& peer, const FrameStream& frame, asio::error_code& ec) {
        return SendFinalFrame(peer, frame, ec, FinalFrameWait{FINAL_FRAME_WAIT_MS, std::nullopt});
    }
    // Whether the peer has neither a send in flight nor frames waiting.
    static bool IsSendQueueDrained(const PlayerPtr& peer);

private:
    void ReadCallback(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon,
                      const asio::error_code& ec, size_t bytesRead);
    using SendBatch = std::shared_ptr<const std::vector<FramePtr>>;
    // The batch's bytes from offset on.
    static std::vector<asio::const_buffer> BatchBuffers(const std::vector<FramePtr>& batch, size_t offset);
    // Sends the batch's bytes from offset on.
    bool StartSendPart(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon,
                       const SendBatch& batch, size_t offset);
    void SendComplete(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon,
                      const SendBatch& batch, size_t offset, const asio::error_code& ec, size_t sent);
    // Delivers one whole frame; false when processing must stop.
    bool DeliverFrame(const PlayerPtr& netPlayer, const FramePtr& frame);

    std::optional<SendQueueLimit> _sendQueueLimit;
};

}  // namespace TeskVorn::Networking
