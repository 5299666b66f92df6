/*
 * Decides what one peer sends in a pass and when the next is due. Frames wait in _pending until
 * sent once in full, then stay in _resendTable until confirmed. Both draw on one byte budget,
 * resends first.
 */
#include "net/udp/UdpSendPass.h"

#include "net/core/NetConstants.h"
#include "net/udp/UDPPacketComposer.h"

namespace TeskVorn::Networking {

std::optional<int64_t> UdpSendPass::Run(int64_t now,
                                        std::vector<std::shared_ptr<UDPPacketComposer>> handedOver,
                                        const std::vector<uint64_t>& confirmed,
                                        const std::function<void()>& sendPing) {
    _pending.insert(_pending.end(), std::make_move_iterator(handedOver.begin()),
                    std::make_move_iterator(handedOver.end()));
    for (uint64_t uniqueId : confirmed) _resendTable.erase(uniqueId);
    // Frames and confirmations are already taken in above, so returning early loses none. A call 4
    // ms after the last pass sends nothing and returns 10.
    if (_started && now - _lastPassStart < MIN_PASS_INTERVAL) return MIN_PASS_INTERVAL;
    _started = true;
    _lastPassStart = now;
    // The clock counts whole ms, so a wait of exactly one period must already
    // count as a period that has passed; otherwise each timed wait below
    // would take two waits to come due.
    if (now - _budgetFilled >= BUDGET_PERIOD) {
        // Set, not added to, so unspent bytes do not pile up.
        _byteLimit = SEND_BYTE_LIMIT;
        _budgetFilled = now;
    }

    bool active = false;
    if (now >= _nextResend) {
        active = !_resendTable.empty();
        for (const auto& [uniqueId, composer] : _resendTable)
            if (!composer->SendPackets(now, _byteLimit)) break;
        _nextResend = now + RESEND_INTERVAL;
    }

    if (!_pending.empty()) {
        active = true;
        size_t sent = 0;
        while (sent < _pending.size() && _pending[sent]->SendPackets(now, _byteLimit)) ++sent;
        // If the third of five frames stops the loop, two move over and three stay in order.
        for (size_t i = 0; i < sent; ++i) _resendTable.emplace(_pending[i]->UniqueId(), _pending[i]);
        _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(sent));
    }

    if (_isClient) {
        if (active) {
            _nextPing = now + _pingInterval;
        } else if (now >= _nextPing) {
            sendPing();
            _nextPing = now + _pingInterval;
        }
    }

    // The first limit that applies sets the wait; a spent budget outranks waiting frames.
    if (_byteLimit <= 0) return BUDGET_PERIOD;
    if (!_pending.empty()) return MIN_PASS_INTERVAL;
    if (!_resendTable.empty()) return RESEND_INTERVAL;
    if (_isClient) return _pingInterval;
    return std::nullopt;
}

}  // namespace TeskVorn::Networking
