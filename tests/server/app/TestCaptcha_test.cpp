// The test captcha of scripted runs: every captcha shows the configured
// code, only on loopback, and the log says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ServerTestSupport.h"

namespace {

std::string ReadLogs(const std::filesystem::path& dataDir) {
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir / "log", error)) {
        if (entry.is_regular_file()) text += TestTempDir::ReadText(entry.path());
    }
    return text;
}

JsonNode SignUpWith(AccountClient& client, const std::string& email, const std::string& captcha) {
    client.FetchKey();
    EXPECT_EQ(client.http.Get("/Captcha.php").status, 200);
    JsonNode body = {{"gkey", client.gkey},    {"email", email},         {"pw", "pass1234"},
                     {"captchaCode", captcha}, {"deviceId", "device-1"}, {"clientId", client.clientId}};
    return client.http.PostJson("/SignUp.php", body).Json();
}

TEST(TestCaptchaTest, EveryCaptchaShowsTheConfiguredCodeWithoutTestHooksAndTheLogSaysSo) {
    TestServers servers(FastTestSettings(), /*testHooks=*/false);
    servers.config.testCaptcha = "TEST5";
    servers.Restart();
    AccountClient client(servers);
    EXPECT_EQ(SignUpWith(client, "wrong@example.com", "ABCDE")["err"], 6);
    EXPECT_EQ(SignUpWith(client, "scripted@example.com", "TEST5")["err"], 0);
    AccountClient second(servers);
    // Checked as every captcha is, ignoring case.
    EXPECT_EQ(SignUpWith(second, "second@example.com", "test5")["err"], 0);

    servers.config.testCaptcha.clear();
    servers.Restart();
    const std::string log = ReadLogs(servers.config.dataDir);
    EXPECT_NE(log.find("Test captcha on"), std::string::npos) << log;
    EXPECT_NE(log.find("TEST5"), std::string::npos);
    // Off again: the code is no longer the right answer.
    AccountClient third(servers);
    EXPECT_EQ(SignUpWith(third, "third@example.com", "TEST5")["err"], 6);
}

TEST(TestCaptchaTest, AMalformedCodeOrAnAddressBeyondLoopbackIsRefusedAtStart) {
    struct Case {
        std::string code;
        std::string bind;
    };
    for (const Case& c : {Case{"test5", "127.0.0.1"}, Case{"AB C", "127.0.0.1"}, Case{"OIL01", "127.0.0.1"},
                          Case{std::string(17, 'A'), "127.0.0.1"}, Case{"TEST5", "0.0.0.0"}}) {
        TestTempDir dir;
        ServerConfig config;
        config.dataDir = dir.Path() / "data";
        config.bind = c.bind;
        config.allowPlainHttp = true;
        config.webPort = config.adminPort = config.idpPort = config.masterPort = config.hostPort = 0;
        config.testCaptcha = c.code;
        try {
            StartServers(config);
            ADD_FAILURE() << "started with test captcha \"" << c.code << "\" on " << c.bind;
        } catch (const ServerStartError& e) {
            EXPECT_NE(std::string(e.what()).find("test captcha"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
