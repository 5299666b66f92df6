/*
 * Keeps headers in arrival order and finds them by a linear scan that ignores case in names.
 */
#include "platform/http/HttpResponse.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    // The casts matter: tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string HttpResponse::GetHeader(std::string_view name) const {
    for (const auto& [headerName, values] : headers)
        if (SameName(headerName, name) && !values.empty()) return values.front();
    return {};
}

void HttpResponse::AddHeader(std::string name, std::string value) {
    for (auto& [headerName, values] : headers) {
        if (SameName(headerName, name)) {
            // The first spelling stays: "Set-Cookie" followed by "set-cookie" gives one entry
            // named Set-Cookie with two values.
            values.push_back(std::move(value));
            return;
        }
    }
    headers.emplace_back(std::move(name), std::vector<std::string>{std::move(value)});
}

}  // namespace platform
