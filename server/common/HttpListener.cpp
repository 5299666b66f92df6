#include "server/common/HttpListener.h"

#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

namespace {

void ExclusiveAddress(socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

}  // namespace

HttpListener::HttpListener(std::string name, int threads, const std::string& certFile,
                           const std::string& keyFile)
    : _name(std::move(name)) {
    if (!certFile.empty() && !keyFile.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
        if (!tls->is_valid()) throw std::runtime_error(_name + ": cannot load TLS certificate " + certFile);
        _server = std::move(tls);
        _tls = true;
    } else {
        _server = std::make_unique<httplib::Server>();
    }
    _server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    _server->set_socket_options(ExclusiveAddress);
    _server->set_keep_alive_max_count(1000);
    // An idle keep-alive connection holds a worker and delays a stop; a
    // client simply reconnects after this.
    _server->set_keep_alive_timeout(1);
    _server->set_read_timeout(10, 0);
    _server->set_write_timeout(10, 0);
}

HttpListener::~HttpListener() {
    Stop();
}

int HttpListener::Bind(const std::string& host, int port) {
    if (port < 0 || port > 65535)
        throw std::runtime_error(_name + " port " + std::to_string(port) + " is out of range");
    int bound = port == 0 ? _server->bind_to_any_port(host.c_str())
                          : (_server->bind_to_port(host.c_str(), port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error(_name + " listener cannot bind " + host + ":" + std::to_string(port) +
                                 " (port in use or address not available)");
    }
    _port = bound;
    return bound;
}

void HttpListener::Start() {
    _thread = std::thread([this] {
        _server->listen_after_bind();
        _ended = true;
    });
    // stop() only acts on a running server, so wait until it runs.
    while (!_server->is_running() && !_ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpListener::Stop() {
    // A bound socket is closed only by a running server's stop, so a
    // listener that never started (a later one failed to bind) runs briefly.
    if (_port != 0 && !_thread.joinable()) Start();
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
}
