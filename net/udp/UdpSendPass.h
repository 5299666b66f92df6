#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace TeskVorn::Networking {

class UDPPacketComposer;

// The reliable sending of one peer, one pass at a time: the frames handed
// over, the resend table of frames sent once in full and waiting for their
// confirmations, and the byte budget (SEND_BYTE_LIMIT bytes per budget
// period). A client runs the passes on the peer's send thread; a server runs
// the passes of all its peers from one timer. Touched by one thread at a
// time.
class UdpSendPass {
public:
    static constexpr int64_t MIN_PASS_INTERVAL = 10;
    static constexpr int64_t BUDGET_PERIOD = 100;

    // A client also pings an idle server every pingInterval ms.
    UdpSendPass(bool isClient, int32_t pingInterval) : _isClient(isClient), _pingInterval(pingInterval) {}

    // Runs a pass at now (app ms) over the composers handed over since the
    // last one and the unique ids of frames confirmed meanwhile; sendPing
    // sends a ping (client). Returns how many ms until the next pass is due,
    // none when only new work can make one due. Socket errors throw.
    std::optional<int64_t> Run(int64_t now, std::vector<std::shared_ptr<UDPPacketComposer>> handedOver,
                               const std::vector<uint64_t>& confirmed, const std::function<void()>& sendPing);

    // Whether frames are still waiting to be sent or confirmed.
    bool HasWork() const { return !_pending.empty() || !_resendTable.empty(); }

private:
    const bool _isClient;
    const int32_t _pingInterval;
    // Frames sent once in full and waiting for their confirmations.
    std::map<uint64_t, std::shared_ptr<UDPPacketComposer>> _resendTable;
    // Frames taken over but not yet sent once in full, in hand-over order.
    std::vector<std::shared_ptr<UDPPacketComposer>> _pending;
    bool _started = false;
    int64_t _lastPassStart = 0;
    int64_t _budgetFilled = 0;
    int32_t _byteLimit = 0;
    int64_t _nextResend = 0;
    int64_t _nextPing = 0;
};

}  // namespace TeskVorn::Networking
