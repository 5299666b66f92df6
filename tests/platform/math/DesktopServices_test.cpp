/*
 * Checks two pure rules of the desktop services: where the data directory lies for given
 * environment values, and which addresses may be handed to the desktop to open.
 */
#include "platform/engine/core/DesktopServices.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(DesktopServicesTest, TheDataDirectoryFollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An XDG value counts only if it is an absolute path; unset, empty or relative, it gives way
    // to .local/share under the home directory. If that is not absolute either, the result is
    // empty. A trailing slash is not doubled.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/ThaiChess"},
        {"/data/me/", "/home/me", "/data/me/ThaiChess"},
        {nullptr, "/home/me", "/home/me/.local/share/ThaiChess"},
        {"", "/home/me", "/home/me/.local/share/ThaiChess"},
        {"relative/dir", "/home/me", "/home/me/.local/share/ThaiChess"},
        {nullptr, nullptr, ""},
        {nullptr, "not/absolute", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopServices::ComposeXdgDataDirectory(c.xdgDataHome, c.home, "ThaiChess"), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(DesktopServicesTest, OnlyWebAndMailAddressesAreOpened) {
    for (const char* url :
         {"https://example.org/page?a=1", "http://127.0.0.1:8080/", "mailto:help@example.org"}) {
        EXPECT_TRUE(DesktopServices::IsOpenableUrl(url)) << url;
    }
    for (const char* url : {"", "https://", "file:///etc/passwd", "--help", "javascript:alert(1)",
                            "https://a b", "https://a\nb", "market://details?id=x", "ftp://example.org"}) {
        EXPECT_FALSE(DesktopServices::IsOpenableUrl(url)) << url;
        // Only refused addresses are passed to OpenUrl, so the test opens nothing on the desktop.
        EXPECT_FALSE(DesktopServices::OpenUrl(url)) << url;
    }
}

}  // namespace
