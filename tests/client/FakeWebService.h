#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/json/TeskJson.h"

// A scripted web service on loopback (OS-assigned port). Every endpoint has a
// default answer that a test may replace; every request is recorded.
class FakeWebService {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string query;
        std::string body;
        std::string cookie;
        std::string contentType;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json; charset=UTF-8";
    };
    using Handler = std::function<Reply(const Request&)>;

    // port 0: OS-assigned.
    explicit FakeWebService(int port = 0);
    bool IsListening() const { return _port > 0; }
    ~FakeWebService();

    int Port() const { return _port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Replaces the answer of one path ("/Login.php").
    void On(const std::string& path, Handler handler);
    void Answer(const std::string& path, int status, const std::string& body);
    // The default ServerInfo names this master port.
    void SetMasterPort(int port) { _masterPort = port; }

    std::vector<Request> Requests() const;
    std::vector<Request> RequestsTo(const std::string& path) const;
    // Waits until `count` requests to `path` were answered.
    bool WaitForRequests(const std::string& path, size_t count, int timeoutMs = 10000) const;

private:
    void Handle(const httplib::Request& req, httplib::Response& res);
    Reply Default(const Request& request);

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _masterPort{7530};
    int _accessCount = 0;
    mutable std::mutex _lock;
    mutable std::condition_variable _changed;
    std::map<std::string, Handler> _handlers;
    std::vector<Request> _requests;
};
