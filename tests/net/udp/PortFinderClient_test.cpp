/*
 * Plays the service that a PortFinderClient talks to and follows the exchange through its
 * datagrams and its log. Start sends 01, an answer of 02 makes the client report the answering
 * port in a message beginning with 03, and Stop sends 05. The TCP probes leave no trace at the
 * service, so their outcome is read from the log file. Both tests share that file, as there is one
 * log per process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <asio/ip/tcp.hpp>

#include "framework/encoding/TeskEndian.h"
#include "framework/log/TeskLog.h"
#include "framework/log/TeskLogger.h"
#include "net/portfinder/PortFinderClient.h"
#include "net/udp/UdpTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;
using namespace UdpTest;

namespace {

// The process's log, written at levels Test and Error to a temporary folder.
class LogFile {
public:
    static LogFile& Instance() {
        // Built on first use and kept until the process ends, so the logger is set up once however
        // many tests ask for it.
        static LogFile file;
        return file;
    }

    std::string Text() const {
        // The file is read afresh on each call, which lets WaitForCount poll for lines that other
        // threads have yet to write.
        std::ifstream in(TeskLog::GetLogger().GetFilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    size_t Count(const std::string& needle) const {
        const std::string text = Text();
        size_t count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
        return count;
    }

    bool WaitForCount(const std::string& needle, size_t count) const {
        return WaitUntil([&] { return Count(needle) >= count; });
    }

private:
    LogFile() {
        TeskLogInfo info;
        // The process id keeps test processes that run side by side out of each other's log.
        info.dirPath =
            (std::filesystem::temp_directory_path() / ("portfinder-test-" + std::to_string(::getpid())))
                .string();
        info.logFlag = static_cast<int32_t>(LogLevel::Test | LogLevel::Error);
        TeskLog::LoadLogInfo(info);
        TeskLog::Run();
        // The path stays empty until the logger has its file. Text opens that path, so it must not
        // be used earlier.
        WaitUntil([] { return !TeskLog::GetLogger().GetFilePath().empty(); });
    }
};

// Points a client at the given service. The fields have to be set before Start, which is left to
// the caller.
std::shared_ptr<PortFinderClient> FinderFor(const RawUdpPeer& service, std::vector<int32_t> tcpPorts = {}) {
    auto finder = std::make_shared<PortFinderClient>();
    finder->_serverPort = service.Port();
    finder->_port = 0;
    finder->_tcpPorts = std::move(tcpPorts);
    return finder;
}

TEST(PortFinderClientTest, ServiceSeesStartReceiveAndOneStop) {
    LogFile& log = LogFile::Instance();
    RawUdpPeer service, otherPort;
    auto finder = FinderFor(service);
    finder->Start("127.0.0.1");

    auto start = service.Receive();
    ASSERT_TRUE(start);
    EXPECT_EQ(ToHex(start->bytes), "01");

    // The service answers from another port; the client reports that port.
    otherPort.SendTo(FromHex("02"), start->from);
    auto received = service.Receive();
    ASSERT_TRUE(received);
    // The id 3 followed by the port as a 32-bit integer, five bytes in all. TeskEndian::Store sets
    // the byte order.
    ByteArray expected{3, 0, 0, 0, 0};
    TeskEndian::Store(expected.data() + 1, static_cast<int32_t>(otherPort.Port()));
    EXPECT_EQ(ToHex(received->bytes), ToHex(expected));
    EXPECT_TRUE(log.WaitForCount("[FinderClient:OnMsgReceived]\tSV_SEND", 1));

    // Ids without an answer are only logged.
    otherPort.SendTo(FromHex("04"), start->from);
    // Waiting for the log line first proves that the client has handled the message, so the
    // silence checked next is its reaction and not a delay.
    EXPECT_TRUE(log.WaitForCount("[FinderClient:OnMsgReceived]\tSV_LISTEN", 1));
    EXPECT_FALSE(service.Receive(100ms));

    finder->Stop();
    auto stop = service.Receive();
    ASSERT_TRUE(stop);
    EXPECT_EQ(ToHex(stop->bytes), "05");
    finder->Stop();
    otherPort.SendTo(FromHex("02"), start->from);
    EXPECT_FALSE(service.Receive(200ms)) << "a second Stop sends nothing, a stopped client answers nothing";
}

TEST(PortFinderClientTest, EachTcpProbeLogsHowItEnded) {
    LogFile& log = LogFile::Instance();
    asio::io_context io;
    // The system completes connections to a listening socket by itself, so the probe succeeds
    // although accept is called only at the end.
    asio::ip::tcp::acceptor open(io, {asio::ip::make_address("127.0.0.1"), 0});
    RefusingPort refused("127.0.0.1", 0);
    UnansweredPort silent;
    if (!refused.IsHeld() || !silent.IsReady()) GTEST_SKIP() << "no refusing or silent port on this machine";
    const int32_t openPort = open.local_endpoint().port();
    RawUdpPeer service;
    auto finder = FinderFor(service, {openPort, refused.Port(), silent.Port()});
    // Short enough for the silent port to run into the timeout quickly.
    finder->_tcpTimeoutMs = 300;
    finder->Start("127.0.0.1");

    const std::string prefix = "[FinderClient:ConnectTcp]\t Port:";
    // The End lines must be in before anything is counted exactly. Otherwise a missing Timeout
    // line for the open port could simply be late. The tab after the number keeps port 808 from
    // matching 8080.
    for (int32_t port : {openPort, static_cast<int32_t>(refused.Port()), static_cast<int32_t>(silent.Port())})
        EXPECT_TRUE(log.WaitForCount(prefix + std::to_string(port) + "\t End:", 1)) << port;
    EXPECT_EQ(log.Count(prefix + std::to_string(silent.Port()) + "\t Timeout"), 1u);
    EXPECT_EQ(log.Count(prefix + std::to_string(openPort) + "\t Timeout"), 0u);
    EXPECT_EQ(log.Count("[FinderClient:ConnectCallback]\t Port:" + std::to_string(refused.Port()) +
                        "\t Exception:"),
              1u);
    asio::error_code ec;
    // Without this, accept would block forever if no probe had arrived; now it sets the error code
    // and the test fails.
    open.non_blocking(true);
    asio::ip::tcp::socket accepted = open.accept(ec);
    EXPECT_FALSE(ec) << "the open port saw the probe";
    finder->Stop();
}

}  // namespace
