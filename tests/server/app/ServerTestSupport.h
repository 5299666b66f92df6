#pragma once

#include <curl/curl.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"
#include "server/app/ServerRuntime.h"
#include "support/MasterTestClient.h"
#include "support/TestTempDir.h"

// One HTTP client with its own cookie store, as one game client holds it.
class CurlClient {
public:
    struct Response {
        long status = 0;
        std::string body;
        std::multimap<std::string, std::string> headers;  // names lower-cased
        std::string Header(const std::string& name) const;
        JsonNode Json() const;
    };

    // `tls`: speak HTTPS and accept the server's self-signed certificate.
    explicit CurlClient(int port, bool tls = false);
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    Response Get(const std::string& path, const std::string& bearer = "");
    Response Post(const std::string& path, const std::string& body, const std::string& bearer = "");
    Response PostJson(const std::string& path, const JsonNode& body) {
        return Post(path, TeskJson::ToText(body));
    }
    Response Send(const std::string& method, const std::string& path, const std::string& body);
    void ClearCookies();

private:
    Response Perform(const std::string& method, const std::string& path, const std::string* body,
                     const std::string& bearer);
    int _port;
    bool _tls;
    CURL* _curl;
};

// Settings that keep the tests fast and the per-address limits (every test
// shares 127.0.0.1) out of the way, unless a test lowers one.
JsonNode FastTestSettings();

// The servers started in-process on OS-assigned ports with a fresh data
// directory and the test hooks.
class TestServers {
public:
    explicit TestServers(JsonNode settings = FastTestSettings(), bool testHooks = true);
    ~TestServers();

    void Restart();
    const BoundPorts& Ports() const { return _ports; }
    const std::filesystem::path& DataDir() const { return _dir.Path(); }
    std::string AdminToken() const;

    CurlClient Web() const { return CurlClient(_ports.web); }
    CurlClient::Response Admin(const std::string& path, const std::string& body = "");
    CurlClient::Response AdminGet(const std::string& path);

    // The client id of a fresh master connection that has done the
    // application connect; the connection stays open until Restart.
    std::string NewClientId();
    // The master connection that was given `clientId`, or null.
    master_test::MasterTestClient* MasterConnection(const std::string& clientId);
    std::string CaptchaOf(const std::string& gkey);
    std::string LastResetCode(const std::string& email);

    ServerConfig config;

private:
    TestTempDir _dir;
    std::unique_ptr<ServerHandle> _servers;
    BoundPorts _ports;
    std::map<std::string, std::unique_ptr<master_test::MasterTestClient>> _masterClients;
};

// Drives one game client's account requests.
class AccountClient {
public:
    AccountClient(TestServers& servers);

    std::string FetchKey();
    // Fetches a key and its captcha and returns the captcha's code.
    std::string KeyWithCaptcha();
    JsonNode SignUp(const std::string& email, const std::string& pw);
    JsonNode Login(const std::string& email, const std::string& pw);
    JsonNode Guest(const std::string& deviceId);
    JsonNode ReLogin(uint32_t userId, const std::string& token);

    TestServers& servers;
    CurlClient http;
    std::string clientId;
    std::string gkey;
};

// The real thaichess-server program, run as a child process; its standard
// error is kept for the test to read.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void Signal(int sig);
    // Exit status (or 128 + signal), waiting at most `limit`; -1 when it is
    // still running.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Everything the program writes to standard error until it ends.
    std::string Stderr();
    // Reads standard error until a line contains `text` (true) or `limit`
    // passes or the stream ends (false). What was read is in ErrText().
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20));
    const std::string& ErrText() const { return _errText; }

private:
    pid_t _pid = -1;
    int _errFd = -1;
    bool _reaped = false;
    std::string _errText;
};
