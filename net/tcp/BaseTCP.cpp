/*
 * Sends and receives length-prefixed frames over a peer's TCP connection. SendAsync queues a frame
 * under _pendingSendLock, and whoever sets _isSending writes batches until the queue is empty;
 * what the socket does not take at once continues through StartSendPart and SendComplete, which
 * then calls SendAsync again. Receiving loops from BeginReceive to ReadCallback and back, with
 * ReadTcpMsg cutting the bytes into frames and keeping an unfinished one in the connection for the
 * next receive. Completions compare their connection with the peer's current one and do nothing
 * when it has changed.
 */
#include "net/tcp/BaseTCP.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "framework/encoding/TeskEndian.h"
#include "framework/log/TeskLog.h"
#include "net/base/BaseNetworkException.h"

namespace TeskVorn::Networking {

// --- Sending ---------------------------------------------------------------

void BaseTCP::DestroyTcpConnectData(NetworkingPlayer& peer) {
    if (auto tcpCon = peer.ReleaseTcpCon()) tcpCon->Close();
    // Comes after the release, because a waiting SendFinalFrame checks whether the peer still has
    // its connection.
    peer.NotifySendStateChanged();
}

// A null frame queues nothing and just sends what already waits. The lock is held for queue
// bookkeeping, not during socket writes or the calls to OnSendQueueFull and DropPeer.
void BaseTCP::SendAsync(const PlayerPtr& netPlayer, const FramePtr& frame) {
    if (!netPlayer) return;
    auto tcpCon = netPlayer->GetTcpCon();
    if (!tcpCon) return;
    FramePtr pending = frame;
    while (true) {
        auto batch = std::make_shared<std::vector<FramePtr>>();
        size_t bytes = 0;
        bool full = false;
        {
            std::lock_guard lock(netPlayer->_pendingSendLock);
            if (pending) {
                const size_t size = pending->GetFrameSpan().size();
                auto& queue = netPlayer->_pendingSend;
                // An empty queue accepts a frame of any size, so one larger than maxBytes can
                // still be sent. Otherwise, with maxBytes 1000 and 900 bytes queued, a frame of
                // 200 is refused.
                full = _sendQueueLimit && !queue.empty() &&
                       (netPlayer->_pendingSendBytes + size > _sendQueueLimit->maxBytes ||
                        queue.size() + 1 > _sendQueueLimit->maxFrames);
                if (!full) {
                    queue.push_back(std::move(pending));
                    netPlayer->_pendingSendBytes += size;
                }
                pending.reset();
            }
            if (!full) {
                // When another send is in progress, its owner picks this frame up: both the loop
                // below and SendComplete look at the queue again after clearing _isSending.
                if (netPlayer->_pendingSend.empty() || netPlayer->_isSending) return;
                // The first frame is taken whatever its size, since a frame above MAX_SEND_BATCH
                // would otherwise never leave; further frames join only while the sum stays within
                // it.
                do {
                    const size_t size = netPlayer->_pendingSend.front()->GetFrameSpan().size();
                    bytes += size;
                    netPlayer->_pendingSendBytes -= size;
                    batch->push_back(std::move(netPlayer->_pendingSend.front()));
                    netPlayer->_pendingSend.pop_front();
                } while (!netPlayer->_pendingSend.empty() &&
                         bytes + netPlayer->_pendingSend.front()->GetFrameSpan().size() <= MAX_SEND_BATCH);
                // Set under the same lock that took the batch, so no second thread can write a
                // later batch before or into this one.
                netPlayer->_isSending = true;
            }
        }
        if (full) {
            OnSendQueueFull(netPlayer);
            return;
        }
        try {
            // What the socket takes at once leaves from this thread; only the
            // rest waits for a completion.
            size_t sent = 0;
            if (tcpCon->TrySend(BatchBuffers(*batch, 0), sent)) {
                DropPeer(netPlayer);
                return;
            }
            // _isSending stays true on this path; SendComplete clears it when the rest has gone
            // out.
            if (sent < bytes) {
                if (!StartSendPart(netPlayer, tcpCon, batch, sent)) DropPeer(netPlayer);
                return;
            }
        } catch (const std::exception& e) {
            TeskLog::Log(LogLevel::Error, std::string("[SendAsync]\t Exception:") + e.what());
            DropPeer(netPlayer);
            return;
        }
        {
            std::lock_guard lock(netPlayer->_pendingSendLock);
            netPlayer->_isSending = false;
        }
        netPlayer->_sendStateChanged.notify_all();
        // Then send what was queued meanwhile.
    }
}

// Skips the first offset bytes of the batch. With frames of 10, 20 and 30 bytes and offset 15, the
// first is skipped, the second gives its last 15 bytes and the third goes whole. The buffers point
// into the frames, so the batch must outlive the send.
std::vector<asio::const_buffer> BaseTCP::BatchBuffers(const std::vector<FramePtr>& batch, size_t offset) {
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(batch.size());
    for (const FramePtr& frame : batch) {
        std::span<const uint8_t> bytes = frame->GetFrameSpan();
        if (offset >= bytes.size()) {
            offset -= bytes.size();
            continue;
        }
        buffers.emplace_back(bytes.data() + offset, bytes.size() - offset);
        offset = 0;
    }
    return buffers;
}

// Drops only what still waits; a batch already taken from the queue is not affected and _isSending
// keeps its value.
void BaseTCP::ClearSend(const PlayerPtr& player) {
    if (!player) return;
    std::lock_guard lock(player->_pendingSendLock);
    player->_pendingSend.clear();
    player->_pendingSendBytes = 0;
}

// An empty queue alone is not enough, because a batch in flight has already left it.
bool BaseTCP::IsSendQueueDrained(const PlayerPtr& peer) {
    std::lock_guard lock(peer->_pendingSendLock);
    return !peer->_isSending && peer->_pendingSend.empty();
}

bool BaseTCP::StartSendPart(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon,
                            const SendBatch& batch, size_t offset) {
    auto self = std::static_pointer_cast<BaseTCP>(shared_from_this());
    // The captured batch keeps the bytes behind the buffers alive until the completion has run.
    return tcpCon->StartSend(BatchBuffers(*batch, offset),
                             [self, peer, tcpCon, batch, offset](const asio::error_code& ec, size_t sent) {
                                 self->SendComplete(peer, tcpCon, batch, offset, ec, sent);
                             });
}

void BaseTCP::SendComplete(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon,
                           const SendBatch& batch, size_t offset, const asio::error_code& ec, size_t sent) {
    if (peer->GetTcpCon() != tcpCon) return;
    try {
        if (ec) {
            DropPeer(peer);
            return;
        }
        // offset counts from the start of the batch: 15 already sent plus 20 now makes 35, and a
        // batch of 60 continues from there.
        offset += sent;
        size_t total = 0;
        for (const FramePtr& frame : *batch) total += frame->GetFrameSpan().size();
        if (offset < total) {
            if (!StartSendPart(peer, tcpCon, batch, offset)) DropPeer(peer);
            return;
        }
        {
            std::lock_guard lock(peer->_pendingSendLock);
            peer->_isSending = false;
        }
        peer->_sendStateChanged.notify_all();
        SendAsync(peer, nullptr);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[SendComplete]\t Exception:") + e.what());
        DropPeer(peer);
    }
}

asio::error_code BaseTCP::SendSync(TcpConnectData& tcpCon, const FrameStream& frame) {
    return tcpCon.SendAll(frame.GetFrameSpan());
}

// False means the frame was not attempted: no connection, one that changed, or a queue that did
// not drain in time. True means the write was tried, and ec tells how it ended.
bool BaseTCP::SendFinalFrame(const PlayerPtr& peer, const FrameStream& frame, asio::error_code& ec,
                             FinalFrameWait finalWait) {
    ec.clear();
    auto tcpCon = peer ? peer->GetTcpCon() : nullptr;
    if (!tcpCon) return false;
    {
        // A network thread must not wait: it may be the one that would end
        // the send in flight.
        const auto wait = std::chrono::milliseconds(tcpCon->IsNetworkThread() ? 0 : finalWait.drainMs);
        std::unique_lock lock(peer->_pendingSendLock);
        bool drained = peer->_sendStateChanged.wait_for(lock, wait, [&] {
            return peer->GetTcpCon() != tcpCon || (!peer->_isSending && peer->_pendingSend.empty());
        });
        // The wait also succeeds when the connection was released or replaced, so that case is
        // sorted out here.
        if (!drained || peer->GetTcpCon() != tcpCon) return false;
        peer->_isSending = true;  // nothing leaves after the final frame
    }
    ec = finalWait.writeLimitMs ? tcpCon->SendAllWithin(frame.GetFrameSpan(), *finalWait.writeLimitMs)
                                : SendSync(*tcpCon, frame);
    return true;
}

// --- Receiving -------------------------------------------------------------

bool BaseTCP::BeginReceive(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon) {
    auto self = std::static_pointer_cast<BaseTCP>(shared_from_this());
    return tcpCon->StartReceive([self, peer, tcpCon](const asio::error_code& ec, size_t bytesRead) {
        self->ReadCallback(peer, tcpCon, ec, bytesRead);
    });
}

void BaseTCP::ReadCallback(const PlayerPtr& peer, const std::shared_ptr<TcpConnectData>& tcpCon,
                           const asio::error_code& ec, size_t bytesRead) {
    if (peer->GetTcpCon() != tcpCon) return;
    try {
        // Zero bytes without an error is also treated as the end of the connection.
        if (ec || bytesRead == 0) {
            DropPeer(peer);
            return;
        }
        OnBytesReceived(peer, *tcpCon, static_cast<int32_t>(bytesRead));
        // Delivering a frame can drop the peer, for example on DISCONNECT, and then no new receive
        // may start.
        if (peer->GetTcpCon() != tcpCon) return;
        if (!BeginReceive(peer, tcpCon)) DropPeer(peer);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test, std::string("[") + LogName() + ":ReadCallback]\t Exception:" + e.what());
        DropPeer(peer);
    }
}

void BaseTCP::OnBytesReceived(const PlayerPtr& peer, TcpConnectData& tcpCon, int32_t bytesRead) {
    const uint8_t* bytes = GetBytesRead(tcpCon, bytesRead);
    ReadTcpMsg(peer, tcpCon, bytes, bytesRead);
}

// Puts a header fragment kept from the last receive in front of the new bytes and raises bytesRead
// to match: 3 kept and 100 new give 103. Without a fragment the receive buffer is used directly,
// with no copy.
const uint8_t* BaseTCP::GetBytesRead(TcpConnectData& tcpCon, int32_t& bytesRead) {
    if (tcpCon._fracBuff.empty()) return tcpCon._buff.data();
    const size_t leftover = tcpCon._fracBuff.size();
    const size_t total = leftover + static_cast<size_t>(bytesRead);
    if (tcpCon._useBuff.size() < total) tcpCon._useBuff.resize(total);
    std::memcpy(tcpCon._useBuff.data(), tcpCon._fracBuff.data(), leftover);
    std::memcpy(tcpCon._useBuff.data() + leftover, tcpCon._buff.data(), static_cast<size_t>(bytesRead));
    tcpCon._fracBuff.clear();
    bytesRead = static_cast<int32_t>(total);
    return tcpCon._useBuff.data();
}

void BaseTCP::ReadTcpMsg(const PlayerPtr& netPlayer, TcpConnectData& tcpCon, const uint8_t* bytes,
                         int32_t bytesRead) {
    constexpr int32_t header = FrameStream::HEADER_SIZE;
    int32_t ind = 0;
    while (ind < bytesRead) {
        // Checked on each round, since handling the previous frame may have closed the connection.
        if (tcpCon.IsClosed()) return;
        if (!tcpCon._msg) {
            const int32_t available = bytesRead - ind;
            // A whole frame inside this receive is parsed straight from it.
            if (available >= header) {
                int32_t length = TeskEndian::Load<int32_t>(bytes + ind + FrameStream::LENGTH_OFFSET);
                // Subtracting the header avoids the overflow that header + length could cause with
                // a huge length. A length out of range falls through to GetNextMessage, which
                // throws, and ReadCallback then drops the peer.
                if (length >= 0 && length <= MaxPayloadLength(netPlayer) && available - header >= length) {
                    auto frame = std::make_shared<FrameStream>(
                        std::span<const uint8_t>(bytes + ind, static_cast<size_t>(header + length)));
                    ind += header + length;
                    if (!DeliverFrame(netPlayer, frame)) return;
                    continue;
                }
            }
            tcpCon._msg = GetNextMessage(netPlayer, tcpCon, bytes, ind, available);
            // The remaining bytes were less than a header and now wait in _fracBuff.
            if (!tcpCon._msg) return;
        }
        TcpMessage& msg = *tcpCon._msg;
        if (!msg._isComplete) ContinueReadMessage(bytes, ind, bytesRead - ind, msg);
        if (!msg._isComplete) continue;
        auto frame = std::make_shared<FrameStream>(msg._byteList.GetBytes());
        tcpCon._msg.reset();
        if (!DeliverFrame(netPlayer, frame)) return;
    }
}

// Starts a frame whose payload has not fully arrived, and advances ind past what it consumed. The
// length is checked before any payload is collected.
std::unique_ptr<TcpMessage> BaseTCP::GetNextMessage(const PlayerPtr& netPlayer, TcpConnectData& tcpCon,
                                                    const uint8_t* bytes, int32_t& ind, int32_t available) {
    constexpr int32_t header = FrameStream::HEADER_SIZE;
    if (available < header) {
        tcpCon._fracBuff.assign(bytes + ind, bytes + ind + available);
        ind += available;
        return nullptr;
    }
    const int32_t length = TeskEndian::Load<int32_t>(bytes + ind + FrameStream::LENGTH_OFFSET);
    const int32_t maxLength = MaxPayloadLength(netPlayer);
    if (length < 0 || length > maxLength)
        throw BaseNetworkException("Announced payload length " + std::to_string(length) + " is outside 0.." +
                                   std::to_string(maxLength));
    auto msg = std::make_unique<TcpMessage>();
    // The header is stored too, because the finished FrameStream is built from the whole frame.
    msg->_byteList.Append(ByteArray(bytes + ind, bytes + ind + header));
    ind += header;
    msg->_length = length + header;
    msg->_reqLength = length;
    msg->_isComplete = length == 0;
    return msg;
}

void BaseTCP::ContinueReadMessage(const uint8_t* bytes, int32_t& ind, int32_t available, TcpMessage& msg) {
    // Takes no more than the frame still needs. With 100 bytes missing, a receive of 60 leaves 40;
    // of the next 50, 40 complete the frame and 10 start the following one.
    const int32_t take = std::min(available, msg._reqLength);
    if (take > 0) {
        msg._byteList.Append(ByteArray(bytes + ind, bytes + ind + take));
        ind += take;
        msg._reqLength -= take;
    }
    if (msg._reqLength == 0) msg._isComplete = true;
}

// False tells ReadTcpMsg to stop, so bytes behind a DISCONNECT frame are not parsed.
bool BaseTCP::DeliverFrame(const PlayerPtr& netPlayer, const FramePtr& frame) {
    if (frame->_msgId == VornMsgId::DISCONNECT) {
        DropPeer(netPlayer);
        return false;
    }
    FireRead(frame, netPlayer);
    return true;
}

}  // namespace TeskVorn::Networking
