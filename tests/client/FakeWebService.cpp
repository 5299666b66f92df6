/*
 * Runs an HTTP server on loopback that answers from a table of handlers keyed by path and falls
 * back to built-in replies. GET and POST requests go through one function, which picks the reply,
 * fills the response, then records the request and wakes the waiters. The server's threads and the
 * test thread share the handler table, the request list and the access counter under one mutex.
 */
#include "FakeWebService.h"

#include <chrono>

FakeWebService::FakeWebService(int port) {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    _server.Get(".*", handle);
    _server.Post(".*", handle);
    if (port == 0)
        _port = _server.bind_to_any_port("127.0.0.1");
    else
        _port = _server.bind_to_port("127.0.0.1", port) ? port : -1;
    // A failed bind leaves _port at -1 and starts no thread; IsListening() is then false and the
    // destructor has nothing to join.
    if (_port <= 0) return;
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // The accept loop runs on its own thread; the constructor gives it up to 500 waits of 2 ms,
    // one second in all, to come up.
    for (int i = 0; i < 500 && !_server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FakeWebService::~FakeWebService() {
    if (_thread.joinable()) {
        _server.stop();
        _thread.join();
    }
}

void FakeWebService::On(const std::string& path, Handler handler) {
    std::lock_guard guard(_lock);
    _handlers[path] = std::move(handler);
}

void FakeWebService::Answer(const std::string& path, int status, const std::string& body) {
    On(path, [status, body](const Request&) { return FakeWebService::Reply{status, body}; });
}

std::vector<FakeWebService::Request> FakeWebService::Requests() const {
    std::lock_guard guard(_lock);
    return _requests;
}

std::vector<FakeWebService::Request> FakeWebService::RequestsTo(const std::string& path) const {
    std::vector<Request> out;
    for (const Request& request : Requests())
        if (request.path == path) out.push_back(request);
    return out;
}

bool FakeWebService::WaitForRequests(const std::string& path, size_t count, int timeoutMs) const {
    std::unique_lock guard(_lock);
    return _changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        size_t seen = 0;
        // Counts from the start of the server's life, not from this call, so a request that came
        // earlier counts too.
        for (const Request& request : _requests) seen += request.path == path ? 1 : 0;
        return seen >= count;
    });
}

void FakeWebService::Handle(const httplib::Request& req, httplib::Response& res) {
    Request request;
    request.method = req.method;
    request.path = req.path;
    request.body = req.body;
    request.cookie = req.get_header_value("Cookie");
    request.contentType = req.get_header_value("Content-Type");
    for (const auto& [name, value] : req.params) {
        if (!request.query.empty()) request.query += "&";
        request.query += name + "=" + value;
    }
    // The handler is copied out so that it runs unlocked: Default() takes the same non-recursive
    // mutex, and a scripted handler may call On() or Requests().
    Handler handler;
    {
        std::lock_guard guard(_lock);
        auto it = _handlers.find(request.path);
        if (it != _handlers.end()) handler = it->second;
    }
    const FakeWebService::Reply answer = handler ? handler(request) : Default(request);
    res.status = answer.status;
    if (request.path == "/Access.php") res.set_header("Set-Cookie", "tc_sid=session-1; HttpOnly; Path=/");
    res.set_content(answer.body, answer.contentType.c_str());
    {
        // Recorded once the reply is built but before it is sent, so a client that holds the reply
        // finds its request in the list.
        std::lock_guard guard(_lock);
        _requests.push_back(std::move(request));
    }
    _changed.notify_all();
}

FakeWebService::Reply FakeWebService::Default(const Request& request) {
    if (request.path == "/ServerInfo.php") {
        std::lock_guard guard(_lock);
        return {200, R"({"status":1,"isBeta":0,"isOld":0,"port":)" + std::to_string(_masterPort.load()) +
                         R"(,"policyVer":3})"};
    }
    if (request.path == "/Access.php") {
        std::lock_guard guard(_lock);
        // Keys count up from gkey-1, so tests can tell one access request from the next.
        return {200, "gkey-" + std::to_string(++_accessCount), "text/plain"};
    }
    if (request.path == "/Captcha.php")
        return {200, std::string("\x89PNG\r\n\x1a\n", 8) + "fake", "image/png"};
    if (request.path == "/Login.php" || request.path == "/SignUp.php" || request.path == "/GuestLogin.php" ||
        request.path == "/GgLogin.php" || request.path == "/FbLogin.php")
        return {200, R"({"err":0,"id":42,"token":"token-42"})"};
    if (request.path == "/ReLogin.php" || request.path == "/ResetPassCode.php" ||
        request.path == "/ResetPassSubmit.php")
        return {200, R"({"err":0})"};
    if (request.path == "/Logout.php" || request.path == "/ErrorReport.php") return {200, "", "text/plain"};
    return {404, "", "text/plain"};
}
