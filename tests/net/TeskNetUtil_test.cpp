/*
 * Checks the address helpers against fixed tables: the any-addresses of each family, the two sort
 * orders and the private IPv4 ranges. The last test depends on the machine it runs on, so it
 * accepts an empty result as well.
 */
#include <gtest/gtest.h>

#include "net/client/LocalNetworkScanning.h"
#include "net/client/TeskNetUtil.h"

using TeskVorn::Networking::LocalNetworkScanning;

namespace {

asio::ip::address Ip(const char* text) {
    return asio::ip::make_address(text);
}

TEST(TeskNetUtilTest, AnyAddressesPerFamily) {
    EXPECT_EQ(TeskNetUtil::GetIpAddressType(TeskNetUtil::AddressFamily::InterNetwork), Ip("0.0.0.0"));
    EXPECT_EQ(TeskNetUtil::GetIpAddressType(TeskNetUtil::AddressFamily::InterNetworkV6), Ip("::"));
    EXPECT_EQ(TeskNetUtil::IPV4ANY_ENDPOINT.ToString(), "0.0.0.0:0");
    EXPECT_EQ(TeskNetUtil::IPV6ANY_ENDPOINT.ToString(), "[::]:0");
}

TEST(TeskNetUtilTest, FamilyOrderThenAddressText) {
    struct Case {
        const char* a;
        const char* b;
        int ascending;
        int descending;
    } cases[] = {{"::1", "10.0.0.1", -1, 1},
                 {"10.0.0.1", "::1", 1, -1},
                 {"10.0.0.1", "10.0.0.2", -1, -1},
                 {"::2", "::1", 1, 1},
                 {"192.168.0.1", "192.168.0.1", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TeskNetUtil::CompareIpv6Ascending(Ip(c.a), Ip(c.b)), c.ascending) << c.a << " " << c.b;
        EXPECT_EQ(TeskNetUtil::CompareIpv6Descending(Ip(c.a), Ip(c.b)), c.descending) << c.a << " " << c.b;
    }
}

// 172.15 and 172.32 lie just outside the range 172.16 to 172.31. Loopback and the IPv6 address
// fd00::1 count as not private.
TEST(LocalNetworkScanningTest, PrivateRanges) {
    struct Case {
        const char* address;
        bool isPrivate;
    } cases[] = {{"10.0.0.1", true},    {"172.16.0.1", true},  {"172.31.255.1", true}, {"172.15.0.1", false},
                 {"172.32.0.1", false}, {"192.168.1.1", true}, {"192.169.1.1", false}, {"8.8.8.8", false},
                 {"127.0.0.1", false},  {"fd00::1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(LocalNetworkScanning::IsPrivateIP(Ip(c.address)), c.isPrivate) << c.address;
}

TEST(LocalNetworkScanningTest, LocalAddressIsPrivateOrEmpty) {
    std::string address = LocalNetworkScanning::GetLocalIPAddress();
    if (!address.empty()) {
        EXPECT_TRUE(LocalNetworkScanning::IsPrivateIP(Ip(address.c_str())));
    }
}

}  // namespace
