/*
 * Runs HTTP requests on one worker thread around a libcurl multi handle. Callers append a Job to a
 * locked queue and wake the worker; Run takes the queue, Start turns a job into a Transfer, Pump
 * moves data, Finish retries or settles, and Deliver posts the completion. The lock guards the
 * queue, the running count and the closing flags. The transfers map is touched by the worker
 * thread alone until the destructor has joined it.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <vector>

#include "framework/app/TeskMainThread.h"
#include "framework/log/TeskLog.h"

namespace platform {

namespace {

// curl_global_init once per process, before any handle.
void EnsureCurlGlobal() {
    // Initialisation of a local static runs once even when several threads build clients at the
    // same moment.
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin &&
           (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Failures that another address family might avoid. A time-out counts even after a connection was
// made, because curl reports both cases with the same code.
bool IsConnectFailure(CURLcode code) {
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
           code == CURLE_OPERATION_TIMEDOUT;
}

}  // namespace

struct HttpClient::Worker {
    // A job with isClearCookies set carries no request; it travels in the same queue so that its
    // place among the requests is kept.
    struct Job {
        HttpRequest request;
        Completion completion;
        bool isClearCookies = false;
    };
    // State of one attempt. Curl keeps raw pointers to this object, its header list and its
    // request body, so it must stay at one address until Release.
    struct Transfer {
        Job job;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpResponse response;
        size_t received = 0;
        size_t limit = 0;
        bool isTooLarge = false;
        bool isIpv6Attempt = false;
        bool isRetried = false;
    };

    Options options;
    std::atomic<bool>* isIpv6First;
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    mutable std::mutex lock;
    std::deque<Job> jobs;
    // Jobs queued or in flight, cookie clears included: raised in Queue, lowered in Deliver. The
    // destructor waits for it to reach 0.
    size_t running = 0;
    std::condition_variable idle;
    // The owner is going: completions are not delivered any more.
    bool isClosing = false;
    bool isStopping = false;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::thread thread;

    Worker(Options opts, std::atomic<bool>* ipv6First) : options(std::move(opts)), isIpv6First(ipv6First) {
        EnsureCurlGlobal();
        if (!options.post)
            options.post = [](std::function<void()> action) { TeskMainThread::QueueMain(std::move(action)); };
        multi = curl_multi_init();
        share = curl_share_init();
        // No lock callbacks are set on the share, so handles attached to it must stay on the
        // worker thread.
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // Started last, because Run uses the handles created above straight away.
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::unique_lock guard(lock);
            isClosing = true;
            // The wait gives up the lock, so Deliver can lower the count meanwhile. It ends early
            // at 0, and jobs that finish in this time are counted but not posted.
            idle.wait_for(guard, std::chrono::milliseconds(options.shutdownGraceMs),
                          [&] { return running == 0; });
            isStopping = true;
        }
        // Cuts short a poll that could otherwise sleep for up to a second before isStopping is
        // noticed.
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        // Safe to touch only after the join. Easy handles must go before the multi handle and the
        // share they are attached to.
        for (auto& [easy, transfer] : transfers) Release(*transfer);
        transfers.clear();
        curl_multi_cleanup(multi);
        curl_share_cleanup(share);
    }

    void Queue(Job job) {
        {
            std::lock_guard guard(lock);
            jobs.push_back(std::move(job));
            ++running;
        }
        curl_multi_wakeup(multi);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        transfer->received += bytes;
        // Counts the bytes really received, which also covers answers that announce no length.
        // With a limit of 10, chunks of 6 and 4 pass and one more byte ends the transfer.
        if (transfer->received > transfer->limit) {
            transfer->isTooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        transfer->response.body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (redirect or 100-continue): headers start over.
            transfer->response.headers.clear();
            return bytes;
        }
        // Splits at the first colon only, so "X-Time: 10:30" keeps the value 10:30. The blank line
        // that ends the headers has no colon and adds nothing.
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            transfer->response.AddHeader(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        return bytes;
    }

    void Start(Job job, bool ipv6Attempt, bool retried) {
        auto transfer = std::make_unique<Transfer>();
        transfer->job = std::move(job);
        transfer->isIpv6Attempt = ipv6Attempt;
        transfer->isRetried = retried;
        transfer->limit = options.maxAnswerBytes;
        CURL* easy = curl_easy_init();
        transfer->easy = easy;
        // Refers to the job inside the transfer, not to the moved-from parameter, since curl goes
        // on reading the body from there.
        const HttpRequest& request = transfer->job.request;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookie engine on, in memory only
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         request.timeoutMs > 0 ? request.timeoutMs : options.totalTimeoutMs);
        // A request's own time-out also caps the connect phase: with the default options, 3000
        // allows 3000 ms for both, while 30000 keeps the connect limit at 5000.
        if (request.timeoutMs > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                             std::min(request.timeoutMs, options.connectTimeoutMs));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxAnswerBytes));
        curl_easy_setopt(easy, CURLOPT_IPRESOLVE, ipv6Attempt ? CURL_IPRESOLVE_V6 : CURL_IPRESOLVE_WHATEVER);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        for (const auto& [name, value] : request.headers)
            transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
        // No "Expect: 100-continue" pause before small bodies.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
        if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            // Curl does not copy this buffer. The size set above lets the body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        } else if (request.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        curl_multi_add_handle(multi, easy);
        // Moves only the owning pointer; the transfer stays where it is, so the pointers given to
        // curl remain valid.
        transfers.emplace(easy, std::move(transfer));
    }

    // The handle leaves the multi handle before it is destroyed, and the header list is freed last
    // because the handle refers to it.
    void Release(Transfer& transfer) {
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        curl_slist_free_all(transfer.headerList);
        transfer.easy = nullptr;
        transfer.headerList = nullptr;
    }

    // Reaches the shared cookies through a throwaway easy handle attached to the share; "ALL"
    // erases them.
    void ClearCookieStore() {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
        curl_easy_cleanup(easy);
    }

    void Finish(CURL* easy, CURLcode code) {
        // Taking the entry out of the map leaves this function as owner, so a retry can be added
        // under its new handle.
        auto node = transfers.extract(easy);
        if (node.empty()) return;
        std::unique_ptr<Transfer> transfer = std::move(node.mapped());
        long status = 0;
        // Must be read before Release, which destroys the handle.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        Release(*transfer);
        // One retry at most: the second attempt starts with isIpv6Attempt false and isRetried
        // true. The running count stays as it is, since the job is still pending.
        if (code != CURLE_OK && transfer->isIpv6Attempt && !transfer->isRetried && IsConnectFailure(code)) {
            Start(std::move(transfer->job), false, true);
            return;
        }
        std::optional<HttpResponse> response;
        // Any HTTP status counts as an answer, so a 404 arrives with its status and body; none is
        // left for transfers that curl reports as failed.
        if (code == CURLE_OK) {
            transfer->response.status = status;
            response = std::move(transfer->response);
        } else {
            TeskLog::LogFormat(LogLevel::Test, "[HttpClient]\t{0}", curl_easy_strerror(code));
        }
        Deliver(std::move(transfer->job), std::move(response));
    }

    void Deliver(Job job, std::optional<HttpResponse> response) {
        bool isClosed = false;
        {
            std::lock_guard guard(lock);
            if (running > 0) --running;
            isClosed = isClosing;
        }
        idle.notify_all();
        if (!job.completion || isClosed) return;
        // Called without the lock, so a poster that runs the action at once may call Send from the
        // completion without a deadlock.
        options.post([completion = std::move(job.completion), request = std::move(job.request),
                      response = std::move(response)]() { completion(request, response); });
    }

    void Run() {
        for (;;) {
            std::deque<Job> next;
            {
                std::lock_guard guard(lock);
                if (isStopping) return;
                // Takes the whole queue in one short locked step; curl then works without the
                // lock, so Send does not wait for the network.
                next.swap(jobs);
            }
            for (Job& job : next) {
                if (job.isClearCookies) {
                    // Waits for the transfers already running, so that they
                    // still carry their cookies.
                    while (!transfers.empty() && !IsStopping()) Pump();
                    ClearCookieStore();
                    Deliver(std::move(job), std::nullopt);
                    continue;
                }
                // The flag is read for each job as it starts, so changing it leaves running
                // transfers alone.
                Start(std::move(job), isIpv6First->load(), false);
            }
            Pump();
        }
    }

    bool IsStopping() const {
        std::lock_guard guard(lock);
        return isStopping;
    }

    void Pump() {
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            // Both values are copied into the call, because the message is no longer valid once
            // Finish removes its handle.
            if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
        }
        int ready = 0;
        // Sleeps until there is socket activity, a wakeup from Queue or the destructor, or 1000 ms
        // have passed.
        curl_multi_poll(multi, nullptr, 0, 1000, &ready);
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options)
    : _worker(std::make_unique<Worker>(std::move(options), &_isIpv6First)) {}

// Defined here because unique_ptr needs the complete Worker type; the waiting and joining happen
// in Worker's destructor.
HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, Completion completion) {
    _worker->Queue(Worker::Job{std::move(request), std::move(completion), false});
}

void HttpClient::ClearCookies() {
    _worker->Queue(Worker::Job{HttpRequest{}, {}, true});
}

size_t HttpClient::GetPendingCount() const {
    std::lock_guard guard(_worker->lock);
    return _worker->running;
}

}  // namespace platform
