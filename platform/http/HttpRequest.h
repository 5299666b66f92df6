#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// One request to a web address. A request with a body is sent as POST with
// the body as given; without one it is a GET unless `method` says otherwise.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Header lines in order: name, value.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Total time allowed for this request in milliseconds; 0: the client's
    // default.
    long timeoutMs = 0;

    void SetRequestHeader(const std::string& name, const std::string& value) {
        headers.emplace_back(name, value);
    }
    static HttpRequest Get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        return request;
    }
    static HttpRequest Post(std::string url, std::string body) {
        HttpRequest request;
        request.method = "POST";
        request.url = std::move(url);
        request.body = std::move(body);
        return request;
    }
};

}  // namespace platform
