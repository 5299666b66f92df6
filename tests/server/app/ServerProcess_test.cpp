/*
 * Starts the server as a separate process and checks what can be seen from outside: its ports
 * file, log lines, exit status and the data left on disk. The fixture gives each test a temporary
 * directory holding the settings, the data and the ports file. Ports are chosen by the system, so
 * a test starts the process, waits for the ports file and connects to the numbers found there.
 * Tests of a failed start wait for the exit instead and look for the reason on standard error. The
 * last test kills the server under load and starts another on the same data.
 */
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ServerTestSupport.h"

namespace {

using namespace std::chrono_literals;

class ServerProcessTest : public ::testing::Test {
protected:
    // Written before any process starts, since Args names this file on the command line.
    void SetUp() override {
        TestTempDir::WriteText(dir.Path() / "settings.json", TeskJson::ToText(FastTestSettings()));
    }
    // Port 0 lets the system pick a free port, so test runs do not collide. The data directory's
    // value must stay at index 1, because one test replaces it there.
    std::vector<std::string> Args(int webPort = 0) {
        return {"--data-dir",    (dir.Path() / "data").string(),
                "--web-port",    std::to_string(webPort),
                "--admin-port",  "0",
                "--idp-port",    "0",
                "--master-port", "0",
                "--host-port",   "0",
                "--ports-file",  PortsFile().string(),
                "--settings",    (dir.Path() / "settings.json").string(),
                "--test-hooks"};
    }
    std::filesystem::path PortsFile() const { return dir.Path() / "ports.json"; }
    // Waits for the ports file and reads it.
    JsonNode WaitForPorts() {
        // Tries for about 10 s, 1000 times 10 ms, because the process needs time to start and a
        // missing file gives no value. Running out is recorded as a failure and an empty object is
        // returned, as a fatal assertion cannot be used in a function with a return value.
        for (int i = 0; i < 1000; ++i) {
            if (auto ports = TeskJson::ParseFromFile(PortsFile())) return *ports;
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "no ports file";
        return JsonNode::object();
    }
    std::string AdminToken() {
        // Trailing white space, such as a line end, is cut off because it would otherwise become
        // part of the token sent.
        std::string token = TestTempDir::ReadText(dir.Path() / "data/admin.token");
        while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back()))) token.pop_back();
        return token;
    }
    TestTempDir dir;
};

TEST_F(ServerProcessTest, WritesItsPortsLogsItsListenersAndStopsOnSigterm) {
    ServerProcess server(Args());
    JsonNode ports = WaitForPorts();
    EXPECT_GT(int(ports["web"]), 0);
    EXPECT_GT(int(ports["admin"]), 0);
    EXPECT_GT(int(ports["idp"]), 0);
    EXPECT_GT(int(ports["master"]), 0);
    EXPECT_GT(int(ports["host"]), 0);
    CurlClient web(ports["web"]);
    EXPECT_EQ(web.Get("/ServerInfo.php?ct=0&v=1.1.10").status, 200);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    // Read after the exit, so the output is complete.
    std::string err = server.Stderr();
    EXPECT_NE(err.find("web listening on http://127.0.0.1:"), std::string::npos) << err;
    EXPECT_NE(err.find("admin listening on"), std::string::npos) << err;
    EXPECT_NE(err.find("idp listening on"), std::string::npos) << err;
    EXPECT_NE(err.find("master listening on 127.0.0.1:"), std::string::npos) << err;
    EXPECT_NE(err.find("host listening 127.0.0.1 "), std::string::npos) << err;
}

TEST_F(ServerProcessTest, APortInUseEndsTheStartWithOneLine) {
    // The address starts zeroed, so bind gets port 0 and the system picks a free one; getsockname
    // then tells which. Listening on it keeps the port taken while the server tries to start.
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(sock, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ServerProcess server(Args(port));
    EXPECT_EQ(server.Wait(), 1);
    std::string err = server.Stderr();
    EXPECT_NE(err.find("cannot bind 127.0.0.1:" + std::to_string(port)), std::string::npos) << err;
    // A failed start must leave no ports file, or a reader would take it for a running server.
    EXPECT_FALSE(std::filesystem::exists(PortsFile()));
    ::close(sock);
}

TEST_F(ServerProcessTest, AnUnwritableDataDirectoryEndsTheStart) {
    if (::geteuid() == 0) {
        // root writes everywhere; a path under a regular file cannot be made.
        TestTempDir::WriteText(dir.Path() / "file", "x");
        std::vector<std::string> args = Args();
        args[1] = (dir.Path() / "file/data").string();
        ServerProcess server(args);
        EXPECT_EQ(server.Wait(), 1);
        EXPECT_NE(server.Stderr().find("cannot be written"), std::string::npos);
        return;
    }
    // Mode 0500 lets the owner read and enter the directory but not write in it. The mode is put
    // back at the end so that the temporary directory can be removed.
    std::filesystem::create_directories(dir.Path() / "data");
    ::chmod((dir.Path() / "data").c_str(), 0500);
    ServerProcess server(Args());
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_NE(server.Stderr().find("cannot be written"), std::string::npos);
    ::chmod((dir.Path() / "data").c_str(), 0700);
}

TEST_F(ServerProcessTest, PlainHttpOffLoopbackNeedsTheExplicitFlag) {
    std::vector<std::string> args = Args();
    args.push_back("--bind");
    args.push_back("0.0.0.0");
    ServerProcess server(args);
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_NE(server.Stderr().find("plain HTTP is served only on loopback"), std::string::npos);
}

// Every sign-up answered with success survives a kill -9 in the middle of a
// storm of sign-ups.
TEST_F(ServerProcessTest, AnsweredSignUpsSurviveAKill) {
    // Lives outside the block so that it outlasts the first server and can be checked against the
    // second.
    std::vector<std::string> succeeded;
    {
        ServerProcess server(Args());
        JsonNode ports = WaitForPorts();
        std::atomic<bool> stop{false};
        std::mutex lock;
        std::atomic<int> counter{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t) {
            threads.emplace_back([&, t] {
                CurlClient web(ports["web"]);
                CurlClient admin(ports["admin"]);
                master_test::MasterTestClient master;
                const std::string clientId = master.AppConnect(ports["master"]);
                // The counter is tested before it is raised, so 400 is a soft bound: six threads
                // that all see 399 go on to take 399 to 404. The atomic increment still gives each
                // sign-up its own address.
                while (!stop && counter < 400) {
                    std::string email = "storm" + std::to_string(counter++) + "@example.com";
                    std::string key = web.Get("/Access.php").body;
                    // Once the server is dead the body is no longer a 32-character key, and the
                    // thread ends here.
                    if (key.size() != 32) break;
                    web.Get("/Captcha.php");
                    std::string code = TeskJson::GetString(
                        admin.Get("/admin/captcha?gkey=" + key, AdminToken()).Json(), "code");
                    JsonNode body = {{"gkey", key},         {"email", email},  {"pw", "storm-pw1"},
                                     {"captchaCode", code}, {"deviceId", "d"}, {"clientId", clientId}};
                    auto res = web.PostJson("/SignUp.php", body);
                    // An address is noted only after its answer has arrived. A sign-up cut off by
                    // the kill may or may not be stored, so nothing is claimed about it.
                    if (res.status == 200 && res.Json()["err"] == 0) {
                        std::lock_guard guard(lock);
                        succeeded.push_back(email);
                    }
                }
            });
        }
        std::this_thread::sleep_for(1500ms);
        // Killed before the threads are told to stop, so that requests are still under way at that
        // moment.
        server.Signal(SIGKILL);
        stop = true;
        for (auto& t : threads) t.join();
        // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
        EXPECT_EQ(server.Wait(), 128 + SIGKILL);
    }
    // With hardly any sign-ups the checks below would prove little.
    ASSERT_GT(succeeded.size(), 5u);
    // The killed process left its ports file behind. WaitForPorts would read it at once and return
    // ports nobody listens on any more.
    std::filesystem::remove(PortsFile());
    ServerProcess again(Args());
    JsonNode ports = WaitForPorts();
    CurlClient web(ports["web"]);
    CurlClient admin(ports["admin"]);
    // Client ids come from a master connection, so a new one is needed from the restarted server
    // before any login.
    master_test::MasterTestClient master;
    const std::string clientId = master.AppConnect(ports["master"]);
    ASSERT_EQ(clientId.size(), 32u);
    size_t loggedIn = 0;
    for (const auto& email : succeeded) {
        // Fetched inside the loop because a key is good for a single login.
        std::string key = web.Get("/Access.php").body;
        JsonNode body = {{"email", email}, {"pw", "storm-pw1"}, {"clientId", clientId}, {"gkey", key}};
        JsonNode answer = web.PostJson("/Login.php", body).Json();
        EXPECT_EQ(answer["err"], 0) << email;
        if (answer["err"] == 0) ++loggedIn;
    }
    EXPECT_EQ(loggedIn, succeeded.size());
}

}  // namespace
