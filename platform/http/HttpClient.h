#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"

namespace platform {

// The HTTP client service (libcurl). One worker thread drives every transfer
// through one multi handle; all requests share one in-memory cookie store.
// Completions are handed to the thread that owns the caller's state through
// `post` (the main-thread dispatcher by default), in the order the transfers
// end. Certificates are always verified.
class HttpClient {
public:
    // Called with the request and its answer; the answer is none when no
    // answer arrived (no connection, time-out, answer over the size bound).
    using Completion = std::function<void(const HttpRequest&, const std::optional<HttpResponse>&)>;
    using Poster = std::function<void(std::function<void()>)>;

    struct Options {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 20000;
        // Larger answers are abandoned (no answer).
        size_t maxAnswerBytes = 4 * 1024 * 1024;
        // Where completions run; empty = TeskMainThread::QueueMain.
        Poster post;
        // How long the destructor lets requests still running finish (a last
        // error report at exit), after which they are abandoned.
        long shutdownGraceMs = 1000;
    };

    HttpClient();
    explicit HttpClient(Options options);
    // Lets running requests finish for up to shutdownGraceMs, then stops the
    // worker; what is still running is abandoned. Completions are not
    // delivered any more once the destructor has begun.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; `completion` (may be empty) runs through `post`.
    void Send(HttpRequest request, Completion completion);
    // Empties the shared cookie store. Ordered with the requests: requests
    // sent before the call still carry their cookies, later ones do not.
    void ClearCookies();
    // On: a host is tried over IPv6 first, then over IPv4 when that fails.
    void SetIpv6First(bool isIpv6First) { _isIpv6First = isIpv6First; }
    bool IsIpv6First() const { return _isIpv6First; }

    // Requests queued or running (for tests and shutdown).
    size_t GetPendingCount() const;

private:
    struct Worker;
    std::unique_ptr<Worker> _worker;
    std::atomic<bool> _isIpv6First{false};
};

}  // namespace platform
