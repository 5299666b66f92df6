/*
 * Checks the HTTP client against a real server on the loopback interface. The client hands each
 * completion to a poster, which queues it under a lock; the test thread then runs the queue with
 * RunUntil, so results are written on the thread that reads them. A completion gets an empty
 * optional when there was no answer, and a response otherwise, whatever its status. Each test
 * keeps its client as a local, so the client is gone before the fixture's queue and server are.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/http/HttpClient.h"

using namespace platform;

namespace {

using namespace std::chrono_literals;

// A loopback HTTP server for the client's tests.
class TestServer {
public:
    TestServer() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Two", "a");
            // The second call adds another header line of the same name and does not replace the
            // first, which gives the client a repeated header to collect.
            res.set_header("X-Two", "b");
            res.set_content("hi", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 500 ms limit of the timeout test, but within the 5000 ms that the
            // fixture allows by default.
            std::this_thread::sleep_for(1500ms);
            res.set_content("late", "text/plain");
        });
        server.Get("/setcookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "sid=s1; Path=/");
        });
        server.Get("/cookie", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        // Binding before the thread starts settles the port first, so Url can use it as soon as
        // the constructor returns. The system picks a free port, which lets test runs work side by
        // side.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Polls until the server accepts requests, for at most 500 * 2 ms = 1 s.
        for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(2ms);
    }
    ~TestServer() {
        // Stopping makes the listening call return; without it the join would wait forever.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
};

// Completions arrive through a poster that runs them on the test thread.
class Completions {
public:
    // The returned function refers to this object, so the object must outlive the client that
    // holds it.
    HttpClient::Poster Poster() {
        return [this](std::function<void()> action) {
            std::lock_guard guard(_lock);
            _actions.push_back(std::move(action));
            _changed.notify_all();
        };
    }
    // Runs completions until `count` have run.
    bool RunUntil(size_t count, std::chrono::milliseconds timeout = 10s) {
        // One deadline covers the whole call, not each completion.
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The count runs from the creation of the object and not from this call: after
        // RunUntil(1), RunUntil(3) waits for two more.
        while (_ran < count) {
            std::unique_lock guard(_lock);
            if (!_changed.wait_until(guard, end, [&] { return !_actions.empty(); })) return false;
            auto action = std::move(_actions.front());
            _actions.erase(_actions.begin());
            // The action runs without the lock, so it may post again and does not hold up the
            // threads that post.
            guard.unlock();
            action();
            ++_ran;
        }
        return true;
    }

private:
    // Guards the queue only; the count of completions run is touched by the test thread alone.
    std::mutex _lock;
    std::condition_variable _changed;
    std::vector<std::function<void()>> _actions;
    size_t _ran = 0;
};

// Two fields, because an empty response alone would not tell a failed request from one whose
// completion has not run.
struct Result {
    bool done = false;
    std::optional<HttpResponse> response;
};

// The completion keeps a reference, so the result must live until the completion has run or the
// client is destroyed.
HttpClient::Completion Into(Result& result) {
    return [&result](const HttpRequest&, const std::optional<HttpResponse>& response) {
        result.done = true;
        result.response = response;
    };
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClient::Options Options() {
        HttpClient::Options options;
        options.post = completions.Poster();
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = 5000;
        return options;
    }
    TestServer server;
    Completions completions;
};

TEST_F(HttpClientTest, GetAndPostDeliverStatusHeadersAndBody) {
    HttpClient http(Options());
    Result get, post, missing;
    http.Send(HttpRequest::Get(server.Url("/hello")), Into(get));
    HttpRequest request = HttpRequest::Post(server.Url("/echo"), R"({"a":1})");
    request.SetRequestHeader("Content-Type", "application/json; charset=UTF-8");
    http.Send(request, Into(post));
    http.Send(HttpRequest::Get(server.Url("/missing")), Into(missing));
    ASSERT_TRUE(completions.RunUntil(3));
    ASSERT_TRUE(get.response);
    EXPECT_TRUE(get.response->IsSuccess());
    EXPECT_EQ(get.response->GetText(), "hi");
    // The lookup ignores case and returns the first of the repeated values, while the header map
    // keeps the name as sent with both values in order.
    EXPECT_EQ(get.response->GetHeader("x-two"), "a");
    bool found = false;
    for (const auto& [name, values] : get.response->headers) {
        if (name == "X-Two") {
            found = true;
            EXPECT_EQ(values, (std::vector<std::string>{"a", "b"}));
        }
    }
    EXPECT_TRUE(found);
    ASSERT_TRUE(post.response);
    EXPECT_EQ(post.response->GetText(), R"(application/json; charset=UTF-8|{"a":1})");
    ASSERT_TRUE(missing.response);
    // An error status is still an answer: the response is there and only IsSuccess is false.
    EXPECT_EQ(missing.response->status, 404);
    EXPECT_FALSE(missing.response->IsSuccess());
}

TEST_F(HttpClientTest, NoAnswerWhenNothingListensOrTheAnswerIsTooLargeOrLate) {
    HttpClient::Options options = Options();
    // The big answer has 64 * 1024 bytes against this limit of 1024, and the slow one takes 1500
    // ms against 500 ms.
    options.maxAnswerBytes = 1024;
    options.totalTimeoutMs = 500;
    HttpClient http(options);
    Result refused, big, slow;
    http.Send(HttpRequest::Get("http://127.0.0.1:1/nothing"), Into(refused));
    http.Send(HttpRequest::Get(server.Url("/big")), Into(big));
    http.Send(HttpRequest::Get(server.Url("/slow")), Into(slow));
    ASSERT_TRUE(completions.RunUntil(3));
    // The completion must run even if no connection was made, or callers would wait without end.
    EXPECT_TRUE(refused.done);
    EXPECT_FALSE(refused.response);
    EXPECT_FALSE(big.response);
    EXPECT_FALSE(slow.response);
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
    HttpClient http(Options());
    Result file;
    http.Send(HttpRequest::Get("file:///etc/hostname"), Into(file));
    ASSERT_TRUE(completions.RunUntil(1));
    EXPECT_FALSE(file.response);
}

TEST_F(HttpClientTest, CookiesAreSharedAndClearingWaitsForEarlierRequests) {
    HttpClient http(Options());
    Result set, withCookie, afterClear;
    http.Send(HttpRequest::Get(server.Url("/setcookie")), Into(set));
    // The cookie has to be stored before the next request goes out, so this one is waited for
    // first.
    ASSERT_TRUE(completions.RunUntil(1));
    http.Send(HttpRequest::Get(server.Url("/cookie")), Into(withCookie));
    // Called while the request before it may still be under way. That request must still send the
    // cookie, and only the one after it goes without.
    http.ClearCookies();
    http.Send(HttpRequest::Get(server.Url("/cookie")), Into(afterClear));
    ASSERT_TRUE(completions.RunUntil(3));
    ASSERT_TRUE(withCookie.response && afterClear.response);
    EXPECT_EQ(withCookie.response->GetText(), "sid=s1");
    EXPECT_EQ(afterClear.response->GetText(), "");
}

TEST_F(HttpClientTest, Ipv6FirstFallsBackToIpv4) {
    HttpClient http(Options());
    http.SetIpv6First(true);
    Result result;
    http.Send(HttpRequest::Get(server.Url("/hello")), Into(result));
    ASSERT_TRUE(completions.RunUntil(1));
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->GetText(), "hi");
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingCompletions) {
    Result slow;
    {
        HttpClient http(Options());
        http.Send(HttpRequest::Get(server.Url("/slow")), Into(slow));
        // Gives the request time to start, so the client is destroyed while the server is still
        // holding back its answer.
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(completions.RunUntil(1, 300ms));
    EXPECT_FALSE(slow.done);
}

}  // namespace
