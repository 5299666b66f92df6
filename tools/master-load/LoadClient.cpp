/*
 * Plays one client's side of a framed TCP protocol as a chain of asynchronous callbacks. The
 * socket, the timer and the posted entry points share one strand, so a client's handlers do not
 * overlap and its queues need no lock even when several threads run the io_context. After Start
 * has connected, ReadHeader and ReadPayload alternate and pass frames to OnFrame and OnMessage,
 * which lead the client through app connect, login and naming. Login belongs after the client id
 * callback; once it is accepted, ScheduleNext and SendOneOfTheMix keep up the load until the run
 * stops or the client fails.
 */
#include "tools/master-load/LoadClient.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/json/TeskJson.h"

namespace {

// Values of a frame's first byte. OnFrame ignores a value it has no case for.
constexpr uint8_t kConnectReq = 1, kConnectRes = 2, kDisconnect = 5, kPing = 6, kPong = 7, kByteData = 8;

// Builds a message body: one id byte, then whatever the callback writes, in that order. Without a
// callback the id byte is the whole message.
ByteArray Message(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

}  // namespace

// The strand is declared before the socket and the timer in the class, so it exists when they are
// built on it. The seed comes from the index (0 gives 17, 1 gives 7936), so clients draw different
// sequences and a client draws the same one in each run.
LoadClient::LoadClient(asio::io_context& io, Shared& shared, int index, OnClientId onClientId)
    : _strand(asio::make_strand(io)),
      _shared(shared),
      _index(index),
      _onClientId(std::move(onClientId)),
      _socket(_strand),
      _timer(_strand),
      _random(static_cast<uint32_t>(index) * 7919u + 17u) {}

// Only the first call has an effect. Closing the socket makes its outstanding operations complete
// with an error, and their handlers come back here and return at once. Once the run has stopped,
// nothing is printed, as lost connections are expected then.
void LoadClient::Fail(const char* what) {
    if (_failed) return;
    _failed = true;
    ++_shared.failures;
    if (_shared.running) std::fprintf(stderr, "client %d: %s\n", _index, what);
    asio::error_code ignored;
    _socket.close(ignored);
    _timer.cancel();
    // Reports a failure only if the login was not accepted before; the exchange keeps it to a
    // single report, which the caller's count of finished logins relies on.
    if (!_loggedIn && onLoggedIn && !_reported.exchange(true)) onLoggedIn(false);
}

// Called from a web login thread, so the work is posted to the strand; the captured pointer keeps
// the client alive until it runs.
void LoadClient::Abandon(const std::string& why) {
    auto self = shared_from_this();
    asio::post(_strand, [self, why] {
        std::fprintf(stderr, "client %d: %s\n", self->_index, why.c_str());
        self->Fail("abandoned");
    });
}

void LoadClient::Start() {
    auto self = shared_from_this();
    asio::post(_strand, [self] {
        asio::error_code ec;
        // Takes a numeric address only. A host name such as "localhost" is not resolved and ends
        // in "bad host address".
        const auto address = asio::ip::make_address(self->_shared.host, ec);
        if (ec) return self->Fail("bad host address");
        self->_socket.async_connect({address, static_cast<uint16_t>(self->_shared.port)},
                                    [self](const asio::error_code& error) {
                                        if (error) return self->Fail("connect failed");
                                        // Sends small frames at once; with Nagle's algorithm they
                                        // could be held back, and the delay would show up in the
                                        // measured latencies.
                                        self->_socket.set_option(asio::ip::tcp::no_delay(true));
                                        TeskByteList token;
                                        token.Write(self->_shared.connectToken);
                                        self->SendFrame(kConnectReq, token.GetBytes());
                                        self->ReadHeader();
                                    });
    });
}

// Frame layout: byte 0 the kind, bytes 1 to 8 a running id, bytes 9 to 12 the payload length, then
// the payload. A payload of 5 bytes makes a frame of 18. Must run on the strand, as it touches the
// write queue.
void LoadClient::SendFrame(uint8_t vornId, const ByteArray& payload) {
    ByteArray frame(13 + payload.size());
    frame[0] = vornId;
    TeskEndian::Store(frame.data() + 1, _nextUniqueId++);
    TeskEndian::Store(frame.data() + 9, static_cast<int32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + 13);
    _writes.push_back(std::move(frame));
    // More than one entry means a write is already under way, and its handler will get to this
    // frame. Starting a second write here could mix the bytes of two frames.
    if (_writes.size() == 1) WriteNext();
}

// The frame stays at the front of the queue until its write completes, because the asio buffer
// only points at the bytes. Appending to a deque leaves that element in place.
void LoadClient::WriteNext() {
    auto self = shared_from_this();
    asio::async_write(_socket, asio::buffer(_writes.front()), [self](const asio::error_code& error, size_t) {
        if (error) return self->Fail("write failed");
        self->_writes.pop_front();
        if (!self->_writes.empty()) self->WriteNext();
    });
}

// Notes the expected answer before sending; NONE means that no answer is awaited. An untimed
// request gets the zero time point, which OnMessage takes as "no sample". The clock starts before
// queuing, so time spent behind earlier writes counts as latency.
void LoadClient::SendMessage(const ByteArray& payload, TCMMsgId answer, bool timed) {
    if (answer != TCMMsgId::NONE)
        _pending.push_back(
            {answer, timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}});
    SendFrame(kByteData, payload);
}

void LoadClient::ReadHeader() {
    auto self = shared_from_this();
    asio::async_read(_socket, asio::buffer(_header), [self](const asio::error_code& error, size_t) {
        if (error) return self->Fail(self->_shared.running ? "connection lost" : "closed");
        const int32_t length = TeskEndian::Load<int32_t>(self->_header.data() + 9);
        // Checked before the payload buffer is sized: a negative length would turn into a huge
        // size. Up to 1048576 bytes are accepted.
        if (length < 0 || length > (1 << 20)) return self->Fail("bad frame length");
        self->ReadPayload(self->_header[0], length);
    });
}

void LoadClient::ReadPayload(uint8_t vornId, int32_t length) {
    auto self = shared_from_this();
    _payload.assign(static_cast<size_t>(length), 0);
    asio::async_read(_socket, asio::buffer(_payload), [self, vornId](const asio::error_code& error, size_t) {
        if (error) return self->Fail("connection lost");
        // The buffer is moved out to the handler; the next ReadPayload sizes it afresh.
        self->OnFrame(vornId, std::move(self->_payload));
        // The next read starts only after this frame has been handled, so frames are processed in
        // order and one read is pending at a time. After a failure the chain ends here.
        if (!self->_failed) self->ReadHeader();
    });
}

void LoadClient::OnFrame(uint8_t vornId, ByteArray payload) {
    switch (vornId) {
        case kConnectRes:
            SendMessage(
                Message(TCMMsgId::APP_CONNECT_REQ,
                        [](TeskByteList& l) { l.Write(std::string(R"({"version":"1.1.10","type":2})")); }),
                TCMMsgId::APP_CONNECT_RES, false);
            break;
        case kPing:
            // A pong carries the ping's payload back unchanged.
            SendFrame(kPong, payload);
            break;
        case kDisconnect:
            Fail("the server disconnected");
            break;
        case kByteData:
            if (!payload.empty()) OnMessage(payload);
            break;
        default:
            break;
    }
}

void LoadClient::OnMessage(const ByteArray& payload) {
    const auto id = static_cast<TCMMsgId>(payload[0]);
    // Answers are matched by order: only the id at the front of the queue counts, and any other
    // message is dropped as a push. This relies on the server answering in the order of the
    // requests.
    if (_pending.empty() || _pending.front().answer != id) return;  // a push
    const Pending done = _pending.front();
    _pending.pop_front();
    // Connect, login and naming were sent untimed, so they add neither to the latencies nor to the
    // answered count.
    if (done.sent != std::chrono::steady_clock::time_point{} && _shared.latency) {
        _shared.latency->Add(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - done.sent)
                                 .count());
        ++_shared.answered;
    }
    TeskByte reader(payload);
    // Skips the id byte already read above.
    reader.ReadByte();
    if (id == TCMMsgId::APP_CONNECT_RES) {
        const auto info = TeskJson::TryParse(reader.ReadUTF8String());
        if (!info) return Fail("bad APP_CONNECT_RES");
        // Hands over a shared pointer, so the client stays alive while it waits for its web login.
        // The next step is the callee's call to Login.
        _onClientId(shared_from_this(), TeskJson::GetString(*info, "clientId"));
    } else if (id == TCMMsgId::MSG_RES && !_loggedIn) {
        // The answer names the request it belongs to, then the result, where 1 is success. The
        // later answer to SET_NAME skips this branch, but it has still taken its entry off the
        // queue, which keeps the matching in step.
        const uint8_t request = reader.ReadByte();
        const uint8_t result = reader.ReadByte();
        if (request == static_cast<uint8_t>(TCMMsgId::LOGIN_REQ)) {
            if (result != 1) return Fail("login refused");
            _loggedIn = true;
            // Set before the callback, so that a connection lost later is not reported as a failed
            // login too.
            _reported = true;
            SendMessage(
                Message(TCMMsgId::SET_NAME,
                        [&](TeskByteList& l) {
                            // For example "L7_4321" for client 7 and a draw that leaves 4321.
                            l.Write("L" + std::to_string(_index) + "_" + std::to_string(_random() % 100000));
                        }),
                TCMMsgId::MSG_RES, false);
            if (onLoggedIn) onLoggedIn(true);
            ScheduleNext();
        }
    }
}

// Safe to call from any thread, since the queues are touched only in the posted handler, which
// holds its own copy of the key.
void LoadClient::Login(uint32_t accountId, const std::string& gkey) {
    auto self = shared_from_this();
    asio::post(_strand, [self, accountId, gkey] {
        self->SendMessage(Message(TCMMsgId::LOGIN_REQ,
                                  [&](TeskByteList& l) {
                                      l.Write(accountId);
                                      l.Write(gkey);
                                  }),
                          TCMMsgId::MSG_RES, false);
    });
}

void LoadClient::ScheduleNext() {
    if (!_shared.running || _failed) return;
    // Poisson arrivals at the configured rate.
    std::exponential_distribution<double> gap(_shared.requestsPerSecond);
    // The mean gap is 1 / rate: at 10 requests a second it is 0.1 s, or 100000 microseconds. The
    // next request does not wait for the last answer, so a slow server does not lower the load
    // offered to it.
    _timer.expires_after(std::chrono::microseconds(static_cast<int64_t>(gap(_random) * 1e6)));
    auto self = shared_from_this();
    _timer.async_wait([self](const asio::error_code& error) {
        // Tested again because the run may have stopped or the client failed while the timer was
        // running.
        if (error || !self->_shared.running || self->_failed) return;
        self->SendOneOfTheMix();
        self->ScheduleNext();
    });
}

void LoadClient::SendOneOfTheMix() {
    // A realistic mix: player-data reloads, catalogue loads, purchases
    // (a timed board for gems, a consumable for coins), quest claims and the
    // coin video.
    const int pick = static_cast<int>(_random() % 100);
    // Each request with the answer id that OnMessage will wait for.
    static const std::pair<TCMMsgId, TCMMsgId> reloads[] = {
        {TCMMsgId::CHA_DATA_REQ, TCMMsgId::CHA_DATA_CONT},
        {TCMMsgId::CHA_EFF_REQ, TCMMsgId::CHA_EFF_CONT},
        {TCMMsgId::CHA_ITEM_REQ, TCMMsgId::CHA_ITEM_CONT},
        {TCMMsgId::CHA_SKILL_REQ, TCMMsgId::CHA_SKILL_CONT},
        {TCMMsgId::CHA_QUEST_REQ, TCMMsgId::CHA_QUEST_CONT},
        {TCMMsgId::CHA_RELA_REQ, TCMMsgId::CHA_RELA_CONT},
    };
    auto withId = [](TCMMsgId id, uint32_t value) {
        return Message(id, [&](TeskByteList& l) { l.Write(value); });
    };
    // The draw is 0 to 99, so the limits add up the shares: 45% reloads, 10% catalogue, 20%
    // purchases, 15% quest claims and 10% for the last branch.
    if (pick < 45) {
        const auto& [request, answer] = reloads[_random() % 6];
        SendMessage(Message(request), answer, true);
    } else if (pick < 55) {
        SendMessage(Message(TCMMsgId::SHOP_ITEM_META_REQ), TCMMsgId::SHOP_ITEM_META_CONT, true);
    } else if (pick < 75) {
        // Within 55 to 74, odd draws buy item 23 and even ones item 2, so each gets half of the
        // purchases: 57 buys 23, 58 buys 2.
        SendMessage(withId(TCMMsgId::BUY_SHOP_ITEM_REQ, pick % 2 ? 23u : 2u), TCMMsgId::BUY_SHOP_ITEM_RES,
                    true);
    } else if (pick < 90) {
        SendMessage(withId(TCMMsgId::CHA_QUEST_CLAIM_REQ, 1 + _random() % 3), TCMMsgId::CHA_QUEST_CLAIM_RES,
                    true);
    } else {
        SendMessage(withId(TCMMsgId::USE_SKILL, 1001), TCMMsgId::CHA_SKILL_UPDATE, true);
    }
}
