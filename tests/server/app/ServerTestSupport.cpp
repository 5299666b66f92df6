#include "ServerTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>
#include <thread>

namespace {

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

size_t CollectHeader(char* data, size_t size, size_t count, void* out) {
    std::string line(data, size * count);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ')) value.erase(value.begin());
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        static_cast<std::multimap<std::string, std::string>*>(out)->emplace(name, value);
    }
    return size * count;
}

}  // namespace

std::string CurlClient::Response::Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

JsonNode CurlClient::Response::Json() const {
    auto node = TeskJson::TryParse(body);
    return node ? *node : JsonNode();
}

CurlClient::CurlClient(int port, bool tls) : _port(port), _tls(tls), _curl(curl_easy_init()) {
    curl_easy_setopt(_curl, CURLOPT_COOKIEFILE, "");  // in-memory cookie store
}

CurlClient::~CurlClient() {
    curl_easy_cleanup(_curl);
}

void CurlClient::ClearCookies() {
    curl_easy_setopt(_curl, CURLOPT_COOKIELIST, "ALL");
}

CurlClient::Response CurlClient::Get(const std::string& path, const std::string& bearer) {
    return Perform("GET", path, nullptr, bearer);
}

CurlClient::Response CurlClient::Post(const std::string& path, const std::string& body,
                                      const std::string& bearer) {
    return Perform("POST", path, &body, bearer);
}

CurlClient::Response CurlClient::Send(const std::string& method, const std::string& path,
                                      const std::string& body) {
    return Perform(method, path, &body, "");
}

CurlClient::Response CurlClient::Perform(const std::string& method, const std::string& path,
                                         const std::string* body, const std::string& bearer) {
    Response res;
    std::string url = (_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(_port) + path;
    if (_tls) {
        curl_easy_setopt(_curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(_curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    curl_easy_setopt(_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(_curl, CURLOPT_WRITEDATA, &res.body);
    curl_easy_setopt(_curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(_curl, CURLOPT_HEADERDATA, &res.headers);
    curl_easy_setopt(_curl, CURLOPT_TIMEOUT, 30L);
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json; charset=UTF-8");
    headers = curl_slist_append(headers, "Expect:");
    std::string auth = "Authorization: Bearer " + bearer;
    if (!bearer.empty()) headers = curl_slist_append(headers, auth.c_str());
    curl_easy_setopt(_curl, CURLOPT_HTTPHEADER, headers);
    if (method == "GET") {
        curl_easy_setopt(_curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(_curl, CURLOPT_CUSTOMREQUEST, nullptr);
    } else {
        curl_easy_setopt(_curl, CURLOPT_POST, 1L);
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDSIZE, long(body->size()));
        curl_easy_setopt(_curl, CURLOPT_CUSTOMREQUEST, method == "POST" ? nullptr : method.c_str());
    }
    CURLcode rc = curl_easy_perform(_curl);
    if (rc == CURLE_OK) curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &res.status);
    curl_slist_free_all(headers);
    return res;
}

JsonNode FastTestSettings() {
    return TeskJson::Parse(R"({
        "scrypt": {"n": 1024},
        "rateLimits": {"accessPerMinute": 100000, "loginFailuresPerAddress": 100000,
                       "socialLoginsPerMinute": 100000, "newAccountsPerHour": 100000,
                       "newGuestsPerHour": 100000, "resetCodesPerAddress": 100000,
                       "errorReportsPerHour": 100000}
    })");
}

TestServers::TestServers(JsonNode settings, bool testHooks) {
    TestTempDir::WriteText(_dir.Path() / "settings.json", TeskJson::ToText(settings));
    config.dataDir = _dir.Path() / "data";
    config.settingsFile = _dir.Path() / "settings.json";
    config.webPort = config.adminPort = config.idpPort = config.hostPort = 0;
    config.masterPort = 0;
    config.testHooks = testHooks;
    Restart();
}

TestServers::~TestServers() {
    if (_servers) _servers->Stop();
}

void TestServers::Restart() {
    _masterClients.clear();
    if (_servers) _servers->Stop();
    _servers.reset();
    _servers = StartServers(config);
    _ports = _servers->Ports();
}

std::string TestServers::AdminToken() const {
    std::string token = TestTempDir::ReadText(config.dataDir / "admin.token");
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back()))) token.pop_back();
    return token;
}

CurlClient::Response TestServers::Admin(const std::string& path, const std::string& body) {
    CurlClient admin(_ports.admin);
    return admin.Post(path, body, AdminToken());
}

CurlClient::Response TestServers::AdminGet(const std::string& path) {
    CurlClient admin(_ports.admin);
    return admin.Get(path, AdminToken());
}

std::string TestServers::NewClientId() {
    auto client = std::make_unique<master_test::MasterTestClient>();
    std::string id = client->AppConnect(_ports.master);
    EXPECT_EQ(id.size(), 32u) << "the master gave no client id";
    _masterClients[id] = std::move(client);
    return id;
}

master_test::MasterTestClient* TestServers::MasterConnection(const std::string& clientId) {
    auto found = _masterClients.find(clientId);
    return found == _masterClients.end() ? nullptr : found->second.get();
}

std::string TestServers::CaptchaOf(const std::string& gkey) {
    return TeskJson::GetString(AdminGet("/admin/captcha?gkey=" + gkey).Json(), "code");
}

std::string TestServers::LastResetCode(const std::string& email) {
    JsonNode list = AdminGet("/admin/outbox?email=" + email).Json();
    if (!list.is_array() || list.empty()) return "";
    std::string text = list.back()["text"].get<std::string>();
    size_t at = text.find_first_of("0123456789");
    return at == std::string::npos ? "" : text.substr(at, 6);
}

AccountClient::AccountClient(TestServers& s) : servers(s), http(s.Ports().web), clientId(s.NewClientId()) {}

std::string AccountClient::FetchKey() {
    gkey = http.Get("/Access.php").body;
    return gkey;
}

std::string AccountClient::KeyWithCaptcha() {
    FetchKey();
    http.Get("/Captcha.php");
    return servers.CaptchaOf(gkey);
}

JsonNode AccountClient::SignUp(const std::string& email, const std::string& pw) {
    std::string captcha = KeyWithCaptcha();
    JsonNode body = {{"gkey", gkey},           {"email", email},         {"pw", pw},
                     {"captchaCode", captcha}, {"deviceId", "device-1"}, {"clientId", clientId}};
    return http.PostJson("/SignUp.php", body).Json();
}

JsonNode AccountClient::Login(const std::string& email, const std::string& pw) {
    FetchKey();
    JsonNode body = {{"email", email}, {"pw", pw}, {"clientId", clientId}, {"gkey", gkey}};
    return http.PostJson("/Login.php", body).Json();
}

JsonNode AccountClient::Guest(const std::string& deviceId) {
    std::string captcha = KeyWithCaptcha();
    JsonNode body = {
        {"gkey", gkey}, {"captchaCode", captcha}, {"deviceId", deviceId}, {"clientId", clientId}};
    return http.PostJson("/GuestLogin.php", body).Json();
}

JsonNode AccountClient::ReLogin(uint32_t userId, const std::string& token) {
    FetchKey();
    JsonNode body = {{"clientId", clientId}, {"userId", userId}, {"loginToken", token}, {"gkey", gkey}};
    return http.PostJson("/ReLogin.php", body).Json();
}

ServerProcess::ServerProcess(std::vector<std::string> args) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) throw std::runtime_error("pipe");
    _pid = ::fork();
    if (_pid == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[0]);
        std::vector<char*> argv;
        std::string bin = THAICHESS_THAICHESS_SERVER_PATH;
        argv.push_back(bin.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    _errFd = errPipe[0];
}

ServerProcess::~ServerProcess() {
    if (_pid > 0 && !_reaped) {
        ::kill(_pid, SIGKILL);
        Wait();
    }
    if (_errFd >= 0) ::close(_errFd);
}

void ServerProcess::Signal(int sig) {
    ::kill(_pid, sig);
}

int ServerProcess::Wait(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        pid_t done = ::waitpid(_pid, &status, WNOHANG);
        if (done == _pid) {
            _reaped = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::string ServerProcess::Stderr() {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(_errFd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    return text;
}

bool ServerProcess::WaitForStderr(const std::string& text, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    size_t searched = 0;
    while (true) {
        if (_errText.find(text, searched > text.size() ? searched - text.size() : 0) != std::string::npos)
            return true;
        searched = _errText.size();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{_errFd, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(_errFd, buf, sizeof buf);
        if (n <= 0) return false;
        _errText.append(buf, size_t(n));
    }
}
