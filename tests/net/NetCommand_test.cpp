/*
 * Runs the command-line tool's net command as a child process against servers living in the test,
 * and checks its exit status and printed lines. The servers listen on port 0, so the system picks
 * a free port, which GetPort() then supplies for the arguments. Status 0 means a session was
 * accepted and ended, 1 that no session came about, and 2 that the arguments were wrong. The TCP
 * and UDP cases expect the same output format.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "net/tcp/TCPServer.h"
#include "net/udp/UDPServer.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

// The command-line tool of the same build tree (built before this test).
std::filesystem::path CliPath() {
    return THAICHESS_THAICHESS_CLI_PATH;
}

// status stays -1 when the tool could not be started or did not exit normally, which no test
// expects.
struct CliRun {
    int status = -1;
    std::vector<std::string> lines;
};

// The arguments pass through a shell, which is why an empty payload is written as a quoted empty
// string. Only standard output is captured.
CliRun RunCli(const std::string& arguments) {
    CliRun run;
    // A thread-sanitized tool would otherwise pause a second at exit.
    const std::string command = "TSAN_OPTIONS=\"$TSAN_OPTIONS atexit_sleep_ms=0\" " + CliPath().string() +
                                " net " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // Reads to the end of the pipe before pclose(), so a tool with much output is neither blocked
    // on a full pipe nor cut off.
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream text(output);
    // getline() yields no extra entry for the final newline, but keeps trailing spaces, so an
    // empty message appears as "recv " with its space.
    for (std::string line; std::getline(text, line);) run.lines.push_back(line);
    return run;
}

class NetCommandTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a tool that was not built is
    // reported by its path.
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(CliPath())) << CliPath(); }
};

TEST_F(NetCommandTest, SendsOnceAcceptedAndPrintsWhatArrives) {
    auto server = std::make_shared<TCPServer>();
    server->SetConnectStr("cli");
    // The handler is stored in the server itself; a shared_ptr captured there would form a cycle
    // and keep the server alive.
    std::weak_ptr<TCPServer> weak = server;
    auto log = std::make_shared<EventLog>();
    server->_byteDataReceived.Add([weak, log](const PlayerPtr& player, const FramePtr& frame) {
        log->Add(ToHex(frame->_streamData.GetValidBytes()));
        if (auto s = weak.lock()) s->SendByteData(player, frame->_streamData.GetValidBytes());
        // The count is checked after the echo is sent, so the tool should print the second "recv "
        // before "disconnected". The server ends the session here, and the 5000 ms wait is just an
        // upper bound.
        if (log->Lines().size() == 2)
            if (auto s = weak.lock()) s->Disconnect(player);
    });
    server->Connect("127.0.0.1", 0);
    CliRun run = RunCli("--host 127.0.0.1 --port " + std::to_string(server->GetPort()) +
                        " --connect-str cli --send 0A0B --send '' --wait-ms 5000");
    server->Disconnect();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"accepted 1", "recv 0a0b", "recv ", "disconnected"}));
    EXPECT_EQ(log->Lines(), (std::vector<std::string>{"0a0b", ""}));
}

// With a wait of 0 the tool leaves by itself after acceptance, so no "disconnected" line is
// printed and the status is still 0.
TEST_F(NetCommandTest, WaitEndsTheSessionAfterAcceptance) {
    auto server = std::make_shared<TCPServer>();
    server->SetConnectStr("cli");
    server->Connect("127.0.0.1", 0);
    CliRun run = RunCli("--host 127.0.0.1 --port " + std::to_string(server->GetPort()) +
                        " --connect-str cli --wait-ms 0");
    server->Disconnect();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"accepted 1"}));
}

TEST_F(NetCommandTest, ConnectErrorPrintsTheDiagnostics) {
    RefusingPort refused("127.0.0.1", 0);
    CliRun run = RunCli("--host 127.0.0.1 --port " + std::to_string(refused.Port()) + " --connect-str cli");
    EXPECT_EQ(run.status, 1);
    // Has to be fatal, as the lines below index the first entry.
    ASSERT_EQ(run.lines.size(), 1u);
    const std::string prefix = "connect error ";
    // rfind() from position 0 can match only at the start, so this tests for the prefix; the rest
    // of the line is parsed as JSON.
    ASSERT_EQ(run.lines[0].rfind(prefix, 0), 0u) << run.lines[0];
    JsonNode diagnostics = JsonNode::parse(run.lines[0].substr(prefix.size()));
    EXPECT_EQ(diagnostics["ipv4"]["NotConnect"], 1);
    EXPECT_TRUE(diagnostics["ipv6"].is_null());
}

// The server is listening, so the connection itself works and only the token differs. The tool
// sees no acceptance and gives up after 300 ms, reporting "timeout" rather than a connect error.
TEST_F(NetCommandTest, RefusedTokenTimesOut) {
    auto server = std::make_shared<TCPServer>();
    server->SetConnectStr("expected");
    server->Connect("127.0.0.1", 0);
    CliRun run = RunCli("--host 127.0.0.1 --port " + std::to_string(server->GetPort()) +
                        " --connect-str other --connect-timeout-ms 300");
    server->Disconnect();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"timeout"}));
}

TEST_F(NetCommandTest, OverUdpPrintsWhatArrivesAsOverTcp) {
    auto server = std::make_shared<UDPServer>();
    server->SetConnectStr("cli");
    std::weak_ptr<UDPServer> weak = server;
    auto log = std::make_shared<EventLog>();
    server->_byteDataReceived.Add([weak, log](const PlayerPtr& player, const FramePtr& frame) {
        log->Add(ToHex(frame->_streamData.GetValidBytes()) + " from " + std::to_string(player->GetPort()));
        if (auto s = weak.lock()) s->SendByteData(player, frame->_streamData.GetValidBytes());
    });
    server->Connect("127.0.0.1", 0);
    // A local port that is free at the moment.
    uint16_t clientPort = 0;
    {
        asio::io_context io;
        // Binding to port 0 lets the system choose. The probe closes at the end of this block,
        // before the tool starts, because the tool has to bind the same port.
        asio::ip::udp::socket probe(io, {asio::ip::udp::v4(), 0});
        clientPort = probe.local_endpoint().port();
    }
    CliRun run =
        RunCli("--udp --client-port " + std::to_string(clientPort) + " --host 127.0.0.1 --port " +
               std::to_string(server->GetPort()) + " --connect-str cli --send 0A0B --send '' --wait-ms 3000");
    server->Disconnect();
    EXPECT_EQ(run.status, 0);
    // This server never disconnects the player, so the session ends when the 3000 ms wait runs out
    // and there is no "disconnected" line.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"accepted 1", "recv 0a0b", "recv "}));
    const std::string from = " from " + std::to_string(clientPort);
    // The sender's port shows that --client-port was honoured. For the empty payload only the "
    // from " part remains, with its leading space.
    EXPECT_EQ(log->Lines(), (std::vector<std::string>{"0a0b" + from, from}));
}

TEST_F(NetCommandTest, OverUdpARefusedTokenTimesOut) {
    auto server = std::make_shared<UDPServer>();
    server->SetConnectStr("expected");
    server->Connect("127.0.0.1", 0);
    CliRun run = RunCli("--udp --host 127.0.0.1 --port " + std::to_string(server->GetPort()) +
                        " --connect-str other --connect-timeout-ms 300");
    server->Disconnect();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"timeout"}));
}

// In order: host, port or token missing, port 0, an odd number of hex digits, a negative wait, an
// unknown option, --client-port without --udp, and a client port above 65535. Nothing may appear
// on standard output.
TEST_F(NetCommandTest, UsageErrorsEndWithStatusTwo) {
    for (const std::string arguments :
         {"--port 1 --connect-str x", "--host 127.0.0.1 --connect-str x", "--host 127.0.0.1 --port 1",
          "--host 127.0.0.1 --port 0 --connect-str x", "--host 127.0.0.1 --port 1 --connect-str x --send 123",
          "--host 127.0.0.1 --port 1 --connect-str x --wait-ms -1",
          "--host 127.0.0.1 --port 1 --connect-str x --what",
          "--host 127.0.0.1 --port 1 --connect-str x --client-port 5000",
          "--host 127.0.0.1 --port 1 --connect-str x --udp --client-port 70000"}) {
        CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_TRUE(run.lines.empty()) << arguments;
    }
}

}  // namespace
