#include "ClientFixture.h"
#include "framework/log/TeskLog.h"

using namespace platform;

namespace {

using SecretLogTest = ClientFixture;

// Reads every log file written below `dir`.
std::string ReadLogs(const std::filesystem::path& dir) {
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error))
        if (entry.is_regular_file()) text += TestTempDir::ReadText(entry.path());
    return text;
}

TEST_F(SecretLogTest, WebTracingNeverWritesACredential) {
    web.On("/Login.php", [](const FakeWebService::Request&) {
        return FakeWebService::Reply{200, R"({"err":0,"id":42,"token":"tok-SECRET-42"})"};
    });
    config["logInfo"] = TeskJson::Parse(R"({"dirPath":"Logs/","logFlag":31,"isAppend":1})");
    ClientManager& m = StartConnected();
    m.RequestLogin("a@b.co", "pw-SECRET");
    ASSERT_TRUE(WaitEvent("login:1:"));
    m.RequestAccessResetPassCode();
    ASSERT_TRUE(WaitEvent("captcha:7:12"));
    m.RequestResetPassSubmit("a@b.co", "newpw-SECRET", "reset-SECRET", "CAP");
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(R"(resetsubmit:1:{"err":0})"); }));
    StopClient();  // stops and flushes the log
    TeskLog::Destroy();
    const std::string logs = ReadLogs(PersistDir() / "Logs");
    // The log is process-wide and, once stopped at a quit, stays stopped;
    // ctest runs this test in a process of its own.
    if (logs.empty()) GTEST_SKIP() << "the log was stopped by an earlier test in this process";
    ASSERT_NE(logs.find("OnRequestWebLoginFinished: " + web.Url() + "/Login.php"), std::string::npos) << logs;
    EXPECT_NE(logs.find("Response Body: "), std::string::npos);
    for (const char* secret : {"tok-SECRET-42", "pw-SECRET", "reset-SECRET", "gkey-1", "gkey-2", "session-1"})
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
}

}  // namespace
