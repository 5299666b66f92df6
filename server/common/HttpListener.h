#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// One HTTP(S) listener: binds first (so a taken port is reported before any
// thread starts), then serves on its own accept thread with a fixed pool of
// worker threads. Addresses are not shared with other sockets (no
// SO_REUSEPORT), so a second server on the same port fails to bind.
class HttpListener {
public:
    // `name` appears in messages ("web", "admin", ...). With both `certFile`
    // and `keyFile` set the listener speaks HTTPS.
    HttpListener(std::string name, int threads, const std::string& certFile = "",
                 const std::string& keyFile = "");
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    httplib::Server& Server() { return *_server; }
    bool IsTls() const { return _tls; }

    // Binds `host`:`port` (0 = OS-assigned) and returns the bound port;
    // throws std::runtime_error with a one-line reason.
    int Bind(const std::string& host, int port);
    // Starts serving on the bound socket.
    void Start();
    // Stops serving and joins the threads; safe to call twice.
    void Stop();

    const std::string& Name() const { return _name; }
    int Port() const { return _port; }

private:
    std::string _name;
    bool _tls = false;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _ended{false};
};
