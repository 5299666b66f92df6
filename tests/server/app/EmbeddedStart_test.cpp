#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerTestSupport.h"

namespace {

// A listening socket on an OS-assigned loopback port, held while it lives.
class HeldPort {
public:
    HeldPort() {
        _sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_sock, 1);
        socklen_t len = sizeof addr;
        ::getsockname(_sock, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~HeldPort() { Release(); }
    void Release() {
        if (_sock >= 0) ::close(_sock);
        _sock = -1;
    }
    int port = 0;

private:
    int _sock = -1;
};

// True when nobody listens on the port (connections of a stopped server may
// linger in TIME_WAIT, which a server's SO_REUSEADDR rebinds over).
bool CanBind(int port) {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(sock);
    return ok;
}

// One try: the web listener binds a port just freed, the admin listener
// fails on a held one. Empty when the start failed as it should and the web
// port is free again; otherwise what went wrong.
static std::string TryAFailedStart() {
    TestTempDir dir;
    HeldPort web;
    web.Release();  // free, to be taken by the web listener
    HeldPort admin;
    ServerConfig config;
    config.dataDir = dir.Path() / "data";
    config.webPort = web.port;
    config.adminPort = admin.port;
    // Every other listener on an OS-assigned port: the default master port
    // may be held by another test's servers.
    config.idpPort = config.hostPort = config.masterPort = 0;
    config.idpSim = true;
    try {
        StartServers(config);
        return "the admin port was taken";
    } catch (const ServerStartError& e) {
        if (std::string(e.what()).find("admin listener cannot bind") == std::string::npos) return e.what();
    }
    if (!CanBind(web.port)) return "the web listener let its port go";
    return "";
}

TEST(EmbeddedStartTest, AFailedStartLeavesNoPortBound) {
    // A freed port can be taken by another test between two steps; such a
    // race fails one try, while a listener that keeps its port fails them all.
    std::vector<std::string> failures;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::string failure = TryAFailedStart();
        if (failure.empty()) return;
        failures.push_back(failure);
    }
    ADD_FAILURE() << "every try failed, the last with: " << failures.back();
}

TEST(EmbeddedStartTest, StartsOnGivenAndAssignedPortsAndStops) {
    TestTempDir dir;
    HeldPort web;
    web.Release();
    ServerConfig config;
    config.dataDir = dir.Path() / "data";
    config.webPort = web.port;
    config.adminPort = config.idpPort = config.hostPort = 0;
    config.masterPort = 0;
    config.idpSim = true;
    auto servers = StartServers(config);
    EXPECT_EQ(servers->Ports().web, web.port);
    EXPECT_GT(servers->Ports().admin, 0);
    EXPECT_GT(servers->Ports().idp, 0) << "the client's embedded servers sign social logins";
    EXPECT_EQ(servers->DataDir(), config.dataDir);
    CurlClient client(web.port);
    EXPECT_EQ(client.Get("/ServerInfo.php?ct=0&v=1.1.10").status, 200);
    servers->Stop();
    servers->Stop();
    EXPECT_TRUE(CanBind(web.port));
    EXPECT_EQ(CurlClient(web.port).Get("/ServerInfo.php").status, 0);
}

}  // namespace
