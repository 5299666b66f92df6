/*
 * Takes the process-wide static log through one life: load settings, run, write, destroy, then
 * read the file back. A worker opens the file, so the test waits for a path before it logs. An
 * argument type that counts its own formatting shows when the formatter is reached at all.
 */
#include "framework/log/TeskLog.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/WaitUntil.h"

#include "framework/log/TeskLogger.h"
#include "support/TestTempDir.h"

namespace {

// An argument that counts how often it is formatted.
struct CountedArg {
    // Static because the formatter sees its argument only as const, so the count cannot be kept in
    // the object.
    static inline int formatted = 0;
};

}  // namespace

template <>
struct fmt::formatter<CountedArg> : fmt::formatter<std::string_view> {
    auto format(const CountedArg&, format_context& ctx) const {
        ++CountedArg::formatted;
        return fmt::formatter<std::string_view>::format("counted", ctx);
    }
};

namespace {

// The static log is one per process: this test runs it through its whole life.
TEST(TeskLogTest, StaticLogFormatsWritesAndStops) {
    static bool ran = false;
    if (ran) GTEST_SKIP() << "the static log stops for good; it runs once per process";
    ran = true;
    TestTempDir dir;
    TeskLogInfo info;
    info.dirPath = dir.Path().string();
    // The mask holds the Test bit alone, which makes Error the masked level further down.
    info.logFlag = static_cast<int32_t>(LogLevel::Test);
    TeskLog::LoadLogInfo(info);
    TeskLog::Run();
    TeskLog::Run();
    ASSERT_TRUE(TestSupport::WaitUntil([] { return !TeskLog::GetLogger().GetFilePath().empty(); }));

    EXPECT_TRUE(TeskLog::IsLevelLog(LogLevel::Test));
    EXPECT_FALSE(TeskLog::IsLevelLog(LogLevel::Error));
    TeskLog::Log(LogLevel::Test, "plain");
    TeskLog::LogFormat(LogLevel::Test, "{0} moved to {1}, {0} again", "pawn", 42);
    // One argument for two placeholders: {0} is formatted, which raises the count to 1, and then
    // {1} finds nothing.
    TeskLog::LogFormat(LogLevel::Test, "{0} {1}", CountedArg{});
    TeskLog::LogFormat(LogLevel::Test, "{0:D2}", 7);
    EXPECT_EQ(CountedArg::formatted, 1);
    TeskLog::LogFormat(LogLevel::Error, "{0}", CountedArg{});
    EXPECT_EQ(CountedArg::formatted, 1);  // a masked level formats nothing
    // The file is read right after this without waiting, so the queued lines must be on disk when
    // Destroy returns.
    TeskLog::Destroy();
    TeskLog::Log(LogLevel::Test, "after destroy");

    const std::string text = TestTempDir::ReadText(dir.Path() / "log_.txt");
    EXPECT_NE(text.find("\t======Start======\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t[Test]\tplain\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t[Test]\tpawn moved to 42, pawn again\r\n"), std::string::npos);
    // Formats that do not fit their arguments are written as they stand.
    EXPECT_NE(text.find("\t[Test]\t{0} {1}\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t[Test]\t{0:D2}\r\n"), std::string::npos);
    // The half-finished output of "{0} {1}" must be thrown away, not written in front of the raw
    // format.
    EXPECT_EQ(text.find("counted"), std::string::npos);
    EXPECT_EQ(text.find("after destroy"), std::string::npos);
}

}  // namespace
