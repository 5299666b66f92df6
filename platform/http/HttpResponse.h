#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What came back for a request that reached a server.
struct HttpResponse {
    // The status line's code.
    long status = 0;
    // Header names in arrival order, each with its values (a header sent
    // twice, such as Set-Cookie, has two values).
    std::vector<std::pair<std::string, std::vector<std::string>>> headers;
    // The body as received (text or image bytes).
    std::string body;

    // A 2xx answer.
    bool IsSuccess() const { return status >= 200 && status < 300; }
    const std::string& GetText() const { return body; }
    std::span<const uint8_t> GetBytes() const {
        return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
    }
    // The first value of a header (names compared ignoring case), or "".
    std::string GetHeader(std::string_view name) const;
    void AddHeader(std::string name, std::string value);
};

}  // namespace platform
