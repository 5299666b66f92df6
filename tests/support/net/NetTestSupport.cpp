/*
 * Lets tests speak the wire protocol byte by byte, from either end of a TCP connection. The byte
 * helpers build frames, RawServer and RawClient open connections, and both use RawPeer to read and
 * write them. Timed socket operations start asynchronously and are driven by RunUntil on the
 * calling thread, so no extra thread is needed. Further helpers provide ports that refuse or never
 * answer, a log that threads can wait on, and a count of the process's threads.
 */
#include "support/net/NetTestSupport.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

#include <asio/ip/v6_only.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "framework/encoding/TeskEndian.h"
#include "framework/util/TeskHash.h"

namespace NetTest {

// Spaces are dropped first, so "01 0A" becomes the two bytes 1 and 10. Other text that does not
// decode throws, which exposes a typing mistake in a test.
ByteArray FromHex(std::string_view hex) {
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits.push_back(c);
    auto bytes = TeskHash::FromHex(digits);
    if (!bytes) throw std::invalid_argument("not hexadecimal: " + std::string(hex));
    return *bytes;
}

std::string ToHex(std::span<const uint8_t> bytes) {
    return TeskHash::ToHex(bytes);
}

ByteArray Concat(std::initializer_list<ByteArray> parts) {
    ByteArray all;
    for (const ByteArray& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Thirteen bytes: the id at 0, the unique id at 1 to 8 and the length at 9 to 12. The length is a
// parameter of its own, so a test can announce a size that differs from what it sends, even a
// negative one.
ByteArray WireHeader(VornMsgId id, uint64_t uniqueId, int32_t length) {
    ByteArray bytes(13);
    bytes[0] = static_cast<uint8_t>(id);
    TeskEndian::Store(bytes.data() + 1, uniqueId);
    TeskEndian::Store(bytes.data() + 9, length);
    return bytes;
}

ByteArray WireFrame(VornMsgId id, uint64_t uniqueId, std::span<const uint8_t> payload) {
    ByteArray bytes = WireHeader(id, uniqueId, static_cast<int32_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

ByteArray WireFrame(VornMsgId id, uint64_t uniqueId, std::string_view payloadHex) {
    return WireFrame(id, uniqueId, FromHex(payloadHex));
}

ByteArray Int64Bytes(int64_t value) {
    ByteArray bytes(8);
    TeskEndian::Store(bytes.data(), value);
    return bytes;
}

// A SHA-1 hash has 20 bytes, so its Base64 text has 28 characters.
std::string TokenOf(const std::string& connectStr) {
    return TeskHash::ToBase64(TeskHash::SHA1ComputeHashFromStr(connectStr));
}

// --- RawServer -----------------------------------------------------------------

RawServer::RawServer(const std::string& address, uint16_t port, int receiveBuffer) : _acceptor(_io) {
    asio::ip::tcp::endpoint endPoint(asio::ip::make_address(address), port);
    _acceptor.open(endPoint.protocol());
    // Keeps an IPv6 listener off the IPv4 side, so the same port number can be used there
    // separately.
    if (endPoint.address().is_v6()) _acceptor.set_option(asio::ip::v6_only(true));
    // Set before listening, because accepted connections take their buffer size from the listening
    // socket.
    if (receiveBuffer > 0) _acceptor.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
    _acceptor.bind(endPoint);
    _acceptor.listen();
    // With port 0 the system picks the port, so the real number is read back after binding.
    _port = _acceptor.local_endpoint().port();
}

RawPeer::~RawPeer() {
    asio::error_code ignored;
    _socket.close(ignored);
}

RawServer::~RawServer() {
    asio::error_code ignored;
    _acceptor.close(ignored);
}

namespace {

// Runs the started operation until `done` or the time-out; on time-out the
// operation is cancelled and waited for.
bool RunUntil(asio::io_context& io, bool& done, std::chrono::milliseconds timeout,
              const std::function<void()>& cancel) {
    // An io_context that ran out of work stays stopped and would return at once without this
    // restart.
    io.restart();
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done && std::chrono::steady_clock::now() < deadline) io.run_one_until(deadline);
    if (done) return true;
    // The handlers write to local variables of the caller, so returning before they have run would
    // leave them with dangling references. An operation that completes only during this phase
    // still counts as timed out.
    cancel();
    io.restart();
    while (!done) io.run_one();
    return false;
}

}  // namespace

// Holds one connection at a time: accepting the next one closes the previous one first.
bool RawServer::Accept(std::chrono::milliseconds timeout) {
    asio::error_code ignored;
    _socket.close(ignored);
    bool done = false;
    asio::error_code result;
    _acceptor.async_accept(_socket, [&](const asio::error_code& ec) {
        result = ec;
        done = true;
    });
    if (!RunUntil(_io, done, timeout, [&] { _acceptor.cancel(); })) return false;
    // Turns off Nagle's algorithm so that small writes go out without waiting for earlier ones to
    // be acknowledged.
    if (!result) _socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    return !result;
}

bool RawServer::AcceptClient(const std::string& connectStr, std::chrono::milliseconds timeout) {
    if (!Accept(timeout)) return false;
    auto request = ReadFrame(timeout);
    // 32 is a four-byte length prefix plus the 28 characters of the token, which therefore starts
    // at offset 4.
    if (!request || request->id != VornMsgId::CONNECT_REQ || request->payload.size() != 32) return false;
    std::string token(request->payload.begin() + 4, request->payload.end());
    return token == TokenOf(connectStr);
}

// Succeeds only when all `count` bytes have arrived; an early end of the stream or a time-out
// gives false. Bytes read before a failure are gone from the stream, so later reads may no longer
// start at a frame boundary.
bool RawPeer::ReadExact(size_t count, ByteArray& out, std::chrono::milliseconds timeout) {
    out.assign(count, 0);
    if (count == 0) return true;
    bool done = false;
    asio::error_code result;
    asio::async_read(_socket, asio::buffer(out), [&](const asio::error_code& ec, size_t) {
        result = ec;
        done = true;
    });
    if (!RunUntil(_io, done, timeout, [&] { _socket.cancel(); })) return false;
    return !result;
}

// The time-out applies to header and payload separately, so one call can take up to twice as long.
std::optional<RawFrame> RawPeer::ReadFrame(std::chrono::milliseconds timeout) {
    ByteArray header;
    if (!ReadExact(13, header, timeout)) return std::nullopt;
    RawFrame frame;
    frame.id = static_cast<VornMsgId>(header[0]);
    frame.uniqueId = TeskEndian::Load<uint64_t>(header.data() + 1);
    int32_t length = TeskEndian::Load<int32_t>(header.data() + 9);
    // The sign is tested before the cast, which would turn -1 into an enormous size. Length 0
    // succeeds with an empty payload.
    if (length < 0 || !ReadExact(static_cast<size_t>(length), frame.payload, timeout)) return std::nullopt;
    return frame;
}

// Reads and discards whatever still arrives until the peer ends the connection. One deadline
// covers all the reads, so a peer that keeps sending cannot prolong the wait.
bool RawPeer::WaitForEof(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    uint8_t discard[256];
    while (true) {
        bool done = false;
        asio::error_code result;
        _socket.async_read_some(asio::buffer(discard), [&](const asio::error_code& ec, size_t) {
            result = ec;
            done = true;
        });
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // Once the deadline has passed the remainder is clamped to zero, and RunUntil cancels
        // straight away.
        if (!RunUntil(_io, done, std::max(left, std::chrono::milliseconds(0)), [&] { _socket.cancel(); }))
            return false;
        // A reset counts as an end too, since closing a socket with unread data can send one in
        // place of a normal close.
        if (result) return result == asio::error::eof || result == asio::error::connection_reset;
    }
}

// Blocks until everything is handed to the system and throws on a socket error.
void RawPeer::Write(std::span<const uint8_t> bytes) {
    asio::write(_socket, asio::buffer(bytes.data(), bytes.size()));
}

void RawPeer::CloseConnection() {
    asio::error_code ignored;
    _socket.close(ignored);
}

bool RawClient::Connect(uint16_t port, const std::string& address, std::chrono::milliseconds timeout) {
    asio::error_code ignored;
    _socket.close(ignored);
    // The buffer size must be in place before the handshake, so the socket is opened by hand here;
    // otherwise async_connect opens it.
    if (_receiveBuffer > 0) {
        const auto target = asio::ip::make_address(address);
        _socket.open(target.is_v6() ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), ignored);
        _socket.set_option(asio::socket_base::receive_buffer_size(_receiveBuffer), ignored);
    }
    bool done = false;
    asio::error_code result;
    _socket.async_connect({asio::ip::make_address(address), port}, [&](const asio::error_code& ec) {
        result = ec;
        done = true;
    });
    if (!RunUntil(_io, done, timeout, [&] { _socket.close(); })) return false;
    return !result;
}

// Sends the connect request without waiting for an answer; true means only that the connection
// stood and the request was written.
bool RawClient::ConnectWith(uint16_t port, const std::string& connectStr) {
    if (!Connect(port)) return false;
    const std::string token = TokenOf(connectStr);
    // The length goes first as four bytes, lowest first: 28, 0, 0, 0. With the token this makes
    // the 32 bytes that AcceptClient expects.
    ByteArray payload = Concat(
        {ByteArray{static_cast<uint8_t>(token.size()), 0, 0, 0}, ByteArray(token.begin(), token.end())});
    Write(WireFrame(VornMsgId::CONNECT_REQ, 1, payload));
    return true;
}

// --- Ports -------------------------------------------------------------------

RefusingPort::RefusingPort(const std::string& address, uint16_t port) : _socket(_io) {
    asio::ip::tcp::endpoint endPoint(asio::ip::make_address(address), port);
    asio::error_code ec;
    // The port is bound but never listened on, so connections are refused while no one else can
    // take it. A failure throws nothing and shows in _held.
    _socket.open(endPoint.protocol(), ec);
    if (!ec && endPoint.address().is_v6()) _socket.set_option(asio::ip::v6_only(true), ec);
    if (!ec) _socket.bind(endPoint, ec);
    if (!ec) _port = _socket.local_endpoint(ec).port();
    _held = !ec;
}

UnansweredPort::UnansweredPort() : _acceptor(_io) {
    _acceptor.open(asio::ip::tcp::v4());
    _acceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
    // Nothing is ever accepted here, so the smallest backlog fills up after a few connections.
    _acceptor.listen(0);
    _port = _acceptor.local_endpoint().port();
    // Connects until one attempt stays unanswered for 300 ms, which shows that the queue is full.
    // The completed sockets are kept open to keep it full; the unanswered one is dropped. If all
    // 16 attempts complete, _ready stays false.
    for (int i = 0; i < 16 && !_ready; ++i) {
        auto socket = std::make_unique<asio::ip::tcp::socket>(_io);
        bool done = false;
        socket->async_connect(_acceptor.local_endpoint(), [&](const asio::error_code&) { done = true; });
        _ready = !RunUntil(_io, done, 300ms, [&] { socket->close(); });
        if (!_ready) _fillers.push_back(std::move(socket));
    }
}

// Lets the system pick an IPv4 port and then tries the same number on IPv6, up to 50 times. The
// probes close on return, so the port is free but not reserved. 0 means none was found, as on a
// machine without IPv6.
uint16_t FindPortFreeOnBoth() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        asio::io_context io;
        asio::ip::tcp::acceptor probe(io);
        probe.open(asio::ip::tcp::v4());
        probe.bind({asio::ip::make_address("127.0.0.1"), 0});
        const uint16_t port = probe.local_endpoint().port();
        asio::ip::tcp::acceptor probe6(io);
        asio::error_code ec;
        probe6.open(asio::ip::tcp::v6(), ec);
        if (!ec) probe6.set_option(asio::ip::v6_only(true), ec);
        if (!ec) probe6.bind({asio::ip::make_address("::1"), port}, ec);
        if (!ec) return port;
    }
    return 0;
}

// --- EventLog ----------------------------------------------------------------

void EventLog::Add(std::string line) {
    {
        std::lock_guard lock(_lock);
        _lines.push_back(std::move(line));
    }
    // Notifies after releasing the lock, so a woken waiter does not block on it again.
    _changed.notify_all();
}

// Returns a copy, so the caller can look through it while other threads go on adding.
std::vector<std::string> EventLog::Lines() const {
    std::lock_guard lock(_lock);
    return _lines;
}

size_t EventLog::Count(const std::string& line) const {
    std::lock_guard lock(_lock);
    return static_cast<size_t>(std::count(_lines.begin(), _lines.end(), line));
}

bool EventLog::WaitUntil(const std::function<bool(const std::vector<std::string>&)>& predicate,
                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_lock);
    // The predicate runs with the lock held and must not call this log's own methods, which would
    // lock it again. Lines added before the call count as well.
    return _changed.wait_for(lock, timeout, [&] { return predicate(_lines); });
}

bool EventLog::WaitFor(const std::string& line, std::chrono::milliseconds timeout) const {
    return WaitUntil(
        [&](const auto& lines) { return std::find(lines.begin(), lines.end(), line) != lines.end(); },
        timeout);
}

bool EventLog::WaitForCount(size_t count, std::chrono::milliseconds timeout) const {
    return WaitUntil([&](const auto& lines) { return lines.size() >= count; }, timeout);
}

TeskVorn::Networking::NetWorkerSettings SettingsWith(
    const std::function<void(TeskVorn::Networking::NetWorkerSettings&)>& change) {
    TeskVorn::Networking::NetWorkerSettings settings;
    change(settings);
    return settings;
}

size_t ProcessThreadCount() {
    // The thread sanitizer starts a thread of its own along with the first
    // thread the program creates; that one must not count as the server's.
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmedUp;
    size_t count = 0;
    // Linux lists one entry here for each thread of the process, the calling one included.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

}  // namespace NetTest
