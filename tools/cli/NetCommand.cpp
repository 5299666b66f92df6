/*
 * Runs one client connection from the command line: it checks the option texts, connects, sends
 * the given payloads once accepted and prints each event as a line. The client's callbacks only
 * turn events into text and queue them; the command's thread takes them out, so printing, sending
 * and the exit status stay on that thread. One deadline governs the loop, first for the acceptance
 * and then, set anew, for the time to stay connected. The status is 2 for a usage error, 0 if the
 * connection was accepted and 1 otherwise.
 */
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"
#include "framework/util/TeskHash.h"
#include "net/client/TeskNetClient.h"
#include "tools/cli/Commands.h"

namespace {

using Clock = std::chrono::steady_clock;
using TeskVorn::Networking::NetWorkerPtr;

constexpr int kUsageError = 2;

// Numbers are kept as text so that RunNet can refuse a bad one through Usage(). The optional
// members are the required options: an absent one must be told apart from an empty one, since
// --host may be empty.
struct NetOptions {
    std::optional<std::string> host;
    std::string ipv6;
    std::optional<std::string> port;
    std::optional<std::string> connectStr;
    bool ipv6First = false;
    bool udp = false;
    std::string clientPort = "0";
    std::vector<std::string> sends;
    std::string waitMs = "10000";
    std::string connectTimeoutMs = "25000";
};

// What the connection service reported, in its order of delivery.
struct NetEventLine {
    enum class Kind { Accepted, Received, Disconnected, ConnectError } kind;
    std::string text;
};

// Lines handed from the client's run thread to the command's thread.
class EventQueue {
public:
    void Push(NetEventLine line) {
        {
            std::lock_guard lock(_lock);
            _lines.push_back(std::move(line));
        }
        _changed.notify_one();
    }
    // The next line, or none when the deadline passed first.
    std::optional<NetEventLine> Pop(Clock::time_point deadline) {
        std::unique_lock lock(_lock);
        // The predicate is tested before the first wait and after each wakeup, so a line that is
        // already queued is returned even when the deadline has passed, and a spurious wakeup
        // returns nothing by mistake.
        if (!_changed.wait_until(lock, deadline, [this] { return !_lines.empty(); })) return std::nullopt;
        NetEventLine line = std::move(_lines.front());
        _lines.pop_front();
        return line;
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<NetEventLine> _lines;
};

// The whole text must be a decimal number from min to max, both included. With 1 and 65535, "80"
// passes, while "", "80x", " 80", "+80" and "0" give none, as does a number too large for int64_t.
std::optional<int64_t> ParseCount(const std::string& text, int64_t min, int64_t max) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// A missing diagnosis becomes a JSON null, so that the printed object has both address keys in
// either case.
JsonNode DiagnosticsOrNull(const std::optional<JsonNode>& node) {
    return node ? *node : JsonNode(nullptr);
}

void Usage(CliContext& context, const std::string& reason) {
    context.err
        << "error: " << reason << "\n"
        << "usage: thaichess-cli net --host IPV4 --port P --connect-str S [--ipv6 IPV6] [--ipv6-first] "
           "[--send HEX]... [--wait-ms N] [--connect-timeout-ms N] [--udp [--client-port N]]\n";
    context.exitCode = kUsageError;
}

void RunNet(const NetOptions& options, const std::vector<std::string>& extras, CliContext& context) {
    if (!extras.empty()) return Usage(context, "unexpected argument " + extras.front());
    if (!options.host) return Usage(context, "--host is required");
    if (!options.port) return Usage(context, "--port is required");
    if (!options.connectStr) return Usage(context, "--connect-str is required");
    const auto port = ParseCount(*options.port, 1, 65535);
    if (!port) return Usage(context, "--port must be a number from 1 to 65535");
    const auto waitMs = ParseCount(options.waitMs, 0, INT32_MAX);
    if (!waitMs) return Usage(context, "--wait-ms must be a number of milliseconds");
    const auto connectTimeoutMs = ParseCount(options.connectTimeoutMs, 0, INT32_MAX);
    if (!connectTimeoutMs) return Usage(context, "--connect-timeout-ms must be a number of milliseconds");
    const auto clientPort = ParseCount(options.clientPort, 0, 65535);
    if (!clientPort) return Usage(context, "--client-port must be a number from 0 to 65535");
    if (*clientPort != 0 && !options.udp) return Usage(context, "--client-port needs --udp");
    // All payloads are decoded before the client exists, so a bad one ends the command without a
    // connection being tried.
    std::vector<ByteArray> payloads;
    for (const std::string& hex : options.sends) {
        auto bytes = TeskHash::FromHex(hex);
        if (!bytes) return Usage(context, "--send needs hexadecimal bytes, got \"" + hex + "\"");
        payloads.push_back(std::move(*bytes));
    }

    auto events = std::make_shared<EventQueue>();
    auto client = std::make_shared<TeskNetClient>();
    // The client stores its callbacks, so a shared pointer to it in one of them would form a cycle
    // and keep it from being freed. The weak pointer avoids that.
    std::weak_ptr<TeskNetClient> weakClient = client;
    client->onConnected.Add([events](const NetWorkerPtr& networker) {
        auto me = networker ? networker->GetMe() : nullptr;
        events->Push({NetEventLine::Kind::Accepted, "accepted " + std::to_string(me ? me->_networkId : 0)});
    });
    client->onMsgReceived.Add([events](const TeskNetPacket& packet) {
        events->Push({NetEventLine::Kind::Received,
                      "recv " + TeskHash::ToHex(packet._frame->_streamData.GetValidBytes())});
    });
    client->onDisconnected.Add([events, weakClient](const NetWorkerPtr&) {
        auto self = weakClient.lock();
        // One callback serves two cases: a failed attempt, printed with the diagnostics of both
        // address families, and a connection that closed. A client that is already gone counts as
        // the second.
        if (self && self->IsConnectError()) {
            JsonNode diagnostics = JsonNode::object();
            diagnostics["ipv4"] = DiagnosticsOrNull(self->GetIpv4ConnectInfoNode());
            diagnostics["ipv6"] = DiagnosticsOrNull(self->GetIpv6ConnectInfoNode());
            events->Push(
                {NetEventLine::Kind::ConnectError, "connect error " + TeskJson::ToText(diagnostics)});
        } else {
            events->Push({NetEventLine::Kind::Disconnected, "disconnected"});
        }
    });

    // Comes after the callbacks are added, so that no early event is missed.
    client->Connect(options.udp, *options.host, options.ipv6, static_cast<int>(*port), *options.connectStr,
                    options.ipv6First, static_cast<int>(*clientPort));
    bool accepted = false;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(*connectTimeoutMs);
    int exitCode = 1;
    while (true) {
        std::optional<NetEventLine> line = events->Pop(deadline);
        if (!line) {
            // Running out of time after acceptance is the planned end: it prints nothing and gives
            // status 0. Only a wait that never saw an acceptance prints "timeout" and gives 1.
            if (!accepted) context.out << "timeout\n" << std::flush;
            exitCode = accepted ? 0 : 1;
            break;
        }
        context.out << line->text << "\n" << std::flush;
        if (line->kind == NetEventLine::Kind::Accepted && !accepted) {
            // The first acceptance replaces the connect deadline. With the defaults, an acceptance
            // after 3 s ends the command at about 13 s, not at 25 s. A second acceptance would
            // neither extend the time nor send the payloads again.
            accepted = true;
            deadline = Clock::now() + std::chrono::milliseconds(*waitMs);
            for (const ByteArray& payload : payloads) client->SendData(payload);
        } else if (line->kind == NetEventLine::Kind::Disconnected ||
                   line->kind == NetEventLine::Kind::ConnectError) {
            // A disconnect after acceptance still counts as success; before it, the attempt has
            // failed.
            exitCode = accepted ? 0 : 1;
            break;
        }
    }
    client->Destroy();
    context.exitCode = exitCode;
}

}  // namespace

CliCommand NetCommand(CliContext& context) {
    // Owned by `run` too, so the addresses given to the arguments below stay valid until the
    // command has been parsed and run.
    auto options = std::make_shared<NetOptions>();
    CliCommand command{"net",
                       "Connect to a server over the TCP (or reliable UDP) transport, send data messages and "
                       "print what arrives."};
    // Values are checked by the command itself, so that every usage error
    // ends with status 2.
    command.allowExtras = true;
    command.Add("--host", &options->host, "the server's IPv4 address (may be empty)");
    command.Add("--ipv6", &options->ipv6, "the server's IPv6 address");
    command.Add("--port", &options->port, "the server port");
    command.Add("--connect-str", &options->connectStr, "the connect string the server expects");
    command.Add("--ipv6-first", &options->ipv6First, "try the IPv6 address first");
    command.Add("--udp", &options->udp, "use the reliable UDP transport instead of TCP");
    command.Add("--client-port", &options->clientPort,
                "with --udp: the local port to try first (and the nine after it); 0 = any");
    command.Add("--send", &options->sends, "a data message to send once accepted, in hexadecimal");
    command.Add("--wait-ms", &options->waitMs, "how long to stay connected after acceptance");
    command.Add("--connect-timeout-ms", &options->connectTimeoutMs,
                "how long to wait for acceptance or a connect error");
    command.run = [options, &context](const std::vector<std::string>& extras) {
        RunNet(*options, extras, context);
    };
    return command;
}
