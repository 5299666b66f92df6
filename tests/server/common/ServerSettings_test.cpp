/*
 * Checks how JSON text becomes a settings object: the defaults stand, and the keys that are
 * present are laid over them, nested groups included. A value of the wrong type or out of range
 * throws a runtime_error whose text names the key, so the bad entry can be found. FromFile adds
 * one choice: whether a missing file is an error or means the defaults.
 */
#include <gtest/gtest.h>

#include "server/common/ServerSettings.h"
#include "support/TestTempDir.h"

namespace {

TEST(ServerSettingsTest, EmptyObjectGivesTheDefaults) {
    auto s = ServerSettings::FromJsonText("{}");
    EXPECT_EQ(s.scrypt.n, uint64_t(1) << 15);
    EXPECT_EQ(s.rateLimits.accessPerMinute, 60);
    EXPECT_EQ(s.rateLimits.resetCodeWrongLimit, 5);
    EXPECT_EQ(s.minClientVersion, "1.1.10");
    EXPECT_EQ(s.google.issuer, "idp-sim");
    EXPECT_EQ(s.captcha.width, 160);
    EXPECT_TRUE(s.mailCommand.empty());
}

TEST(ServerSettingsTest, PresentKeysOverlayTheDefaults) {
    auto s = ServerSettings::FromJsonText(
        R"({"scrypt":{"n":1024},"rateLimits":{"accessPerMinute":1000},"google":{"clientId":"abc"},)"
        R"("mail":{"command":["/usr/sbin/sendmail","-t"]},"policyVer":3,"host":{"computerLevel":6}})");
    EXPECT_EQ(s.scrypt.n, 1024u);
    // Setting n alone must leave r at its default, so a group is merged key by key and not
    // replaced whole.
    EXPECT_EQ(s.scrypt.r, 8u);
    EXPECT_EQ(s.rateLimits.accessPerMinute, 1000);
    EXPECT_EQ(s.rateLimits.captchaPerMinute, 20);
    EXPECT_EQ(s.google.clientId, "abc");
    EXPECT_EQ(s.policyVer, 3);
    EXPECT_EQ(s.hostComputerLevel, 6);
    EXPECT_EQ(s.mailCommand, (std::vector<std::string>{"/usr/sbin/sendmail", "-t"}));
}

TEST(ServerSettingsTest, WrongTypesNameTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    const Case cases[] = {
        {R"({"scrypt":{"n":"big"}})", "scrypt.n"},
        {R"({"scrypt":5})", "scrypt"},
        {R"({"google":{"clientId":7}})", "google.clientId"},
        {R"({"rateLimits":{"accessPerMinute":-1}})", "rateLimits.accessPerMinute"},
        {R"({"mail":{"command":"sendmail"}})", "mail.command"},
        {R"({"captcha":{"width":5}})", "captcha"},
        {R"({"host":{"computerLevel":9}})", "host.computerLevel"},
        {R"({"host":{"computerLevel":"strong"}})", "host.computerLevel"},
    };
    for (const auto& c : cases) {
        try {
            ServerSettings::FromJsonText(c.json);
            // Reached only if no exception came; it records the failure and the loop goes on to
            // the next case.
            ADD_FAILURE() << c.json;
        } catch (const std::runtime_error& e) {
            // For captcha the text need only name the group, although the bad value sits in its
            // width.
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    // Valid JSON that is not an object is refused just like text that does not parse.
    EXPECT_THROW(ServerSettings::FromJsonText("[1]"), std::runtime_error);
    EXPECT_THROW(ServerSettings::FromJsonText("{"), std::runtime_error);
}

TEST(ServerSettingsTest, MissingFileGivesDefaultsUnlessRequired) {
    TestTempDir dir;
    EXPECT_EQ(ServerSettings::FromFile(dir.Path() / "none.json", false).policyVer, 1);
    EXPECT_THROW(ServerSettings::FromFile(dir.Path() / "none.json", true), std::runtime_error);
    TestTempDir::WriteText(dir.Path() / "s.json", R"({"isBeta":1})");
    EXPECT_EQ(ServerSettings::FromFile(dir.Path() / "s.json", true).isBeta, 1);
}

}  // namespace
