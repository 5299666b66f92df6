/*
 * Supplies the wildcard address of a family and two orderings that differ only in which family
 * comes first.
 */
#include "net/client/TeskNetUtil.h"

namespace {

int CompareTexts(const asio::ip::address& a, const asio::ip::address& b) {
    int c = a.to_string().compare(b.to_string());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

asio::ip::address TeskNetUtil::GetIpAddressType(AddressFamily family) {
    return TeskVorn::Networking::AnyAddressOf(family);
}

int TeskNetUtil::CompareIpv6Ascending(const asio::ip::address& a, const asio::ip::address& b) {
    if (a.is_v6() != b.is_v6()) return a.is_v6() ? -1 : 1;
    return CompareTexts(a, b);
}

int TeskNetUtil::CompareIpv6Descending(const asio::ip::address& a, const asio::ip::address& b) {
    if (a.is_v6() != b.is_v6()) return a.is_v6() ? 1 : -1;
    return CompareTexts(a, b);
}
