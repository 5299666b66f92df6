/*
 * Starts the application object against a fake platform whose paths lie in a temporary directory,
 * then checks which directories, config node, log state and preferences result. Config and
 * preference files are written before the object is constructed, because the checks begin right
 * after construction. Tests that look at the log or save preferences build the object in a
 * death-test child, fold their checks into one flag and pass it to ExitChild; the parent only
 * compares the exit code with 0. The last two tests run in the test process itself and cover the
 * Windows base path and the single-instance rule.
 */
#include "framework/app/TeskAppInit.h"

#include <gtest/gtest.h>

#include "support/WaitUntil.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "framework/log/TeskLogger.h"
#include "support/CaseNames.h"
#include "support/TestTempDir.h"

namespace {

namespace fs = std::filesystem;

// Answers with values fixed at construction and creates no directory itself, so a directory that
// appears below these paths was made by the object under test.
class FakeEnvironment : public TeskAppEnvironment {
public:
    FakeEnvironment(RuntimePlatform platform, std::string persistent, std::string data)
        : _platform(platform), _persistent(std::move(persistent)), _data(std::move(data)) {}
    RuntimePlatform GetPlatform() const override { return _platform; }
    std::string GetPersistentDataPath() const override { return _persistent; }
    std::string GetDataPath() const override { return _data; }

private:
    RuntimePlatform _platform;
    std::string _persistent;
    std::string _data;
};

// A missing directory counts as holding no such file. The extension is compared exactly and
// includes its dot, so callers pass ".log", not "log".
bool HasFileBelow(const fs::path& dir, const std::string& extension) {
    if (!fs::exists(dir)) return false;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) return true;
    }
    return false;
}

class TeskAppInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The threadsafe style runs the test binary again for the child and repeats the test body
        // up to EXPECT_EXIT. Files written before that statement are therefore written a second
        // time, into the child's own directory.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The persistent path is the temporary directory itself, and the tests on this platform
        // expect the base directory there. The "Data" path is only a string here; nothing in the
        // fixture creates it.
        _env = std::make_unique<FakeEnvironment>(RuntimePlatform::LinuxPlayer, _dir.Path().string(),
                                                 (_dir.Path() / "Data").string());
    }

    // Ends a death-test child, which skips the fixture's clean-up, so the
    // child's own directory is removed here.
    [[noreturn]] void ExitChild(bool ok) {
        // With an error_code the removal cannot throw on a file system error, so the exit code
        // still reports the checks alone.
        std::error_code error;
        fs::remove_all(_dir.Path(), error);
        std::exit(ok ? 0 : 1);
    }

    void WritePrefs(const std::string& json) {
        // The folder name has to match the persist path the application object uses, since the
        // preferences are loaded from there.
        fs::create_directories(_dir.Path() / "_persist");
        TestTempDir::WriteText(_dir.Path() / "_persist" / "pref.json", json);
    }

    TestTempDir _dir;
    std::unique_ptr<FakeEnvironment> _env;
};

// The checks are chained, so the first false one settles the result while Log and OnQuit still
// run. The search for log files comes after OnQuit, so a file written as late as shutdown would
// count too.
TEST_F(TeskAppInitTest, WithoutAConfigFileStartUpCompletesLogsNothingAndLoadsThePreferences) {
    WritePrefs(R"({"lang":"th"})");
    // The log's state is process-wide; look at it in a child process.
    EXPECT_EXIT(
        {
            TeskAppInit init(*_env);
            bool ok = init.IsInstance() && TeskAppInit::Instance() == &init;
            ok = ok && init.GetConfigNode() == nullptr;
            ok = ok && init.GetBaseDirPath() == _dir.DirText();
            ok = ok && init.GetPersistDirPath() == _dir.DirText() + "_persist/";
            ok = ok && TeskPref::GetString("lang") == "th";
            ok = ok && !TeskLog::IsLevelLog(LogLevel::Error);
            TeskLog::Log(LogLevel::Error, "nobody writes this");
            init.OnQuit();
            ok = ok && !HasFileBelow(_dir.Path(), ".log") && !HasFileBelow(_dir.Path(), ".txt");
            ExitChild(ok);
        },
        ::testing::ExitedWithCode(0), "");
}

// With logFlag 8 the Error level is on and the Test level is off. The relative dirPath must end up
// under the base directory, where the child looks for the message after OnQuit.
TEST_F(TeskAppInitTest, TheConfigFileStartsTheLogBelowTheBaseDirectory) {
    TestTempDir::WriteText(_dir.Path() / "AppConfig.json",
                           R"({"wserver":"http://127.0.0.1/","logInfo":{"dirPath":"MyLogs/","logFlag":8}})");
    EXPECT_EXIT(
        {
            TeskAppInit init(*_env);
            const JsonNode* config = init.GetConfigNode();
            bool ok = config && TeskJson::GetString(*config, "wserver") == "http://127.0.0.1/";
            ok = ok && TeskLog::IsLevelLog(LogLevel::Error) && !TeskLog::IsLevelLog(LogLevel::Test);
            // The log's worker opens its file on its own thread.
            TestSupport::WaitUntil([] { return !TeskLog::GetLogger().GetFilePath().empty(); },
                                   std::chrono::seconds(2));
            TeskLog::Log(LogLevel::Error, "written below the base directory");
            init.OnQuit();
            const fs::path logDir = _dir.Path() / "MyLogs";
            bool found = false;
            if (fs::exists(logDir)) {
                // Looks only at direct entries of the log directory. One file containing the
                // message is enough, and once it is found the remaining files are no longer read.
                for (const auto& entry : fs::directory_iterator(logDir)) {
                    found = found ||
                            TestTempDir::ReadText(entry.path()).find("written below the base directory") !=
                                std::string::npos;
                }
            }
            ExitChild(ok && found);
        },
        ::testing::ExitedWithCode(0), "");
}

// This differs from a missing file: the config node exists and the logger has a directory, which
// falls back to the base directory, yet even the Error level stays off.
TEST_F(TeskAppInitTest, AConfigWithoutLogInfoLogsIntoTheBaseDirectoryWithNothingEnabled) {
    TestTempDir::WriteText(_dir.Path() / "AppConfig.json", R"({"isTestMode":1})");
    EXPECT_EXIT(
        {
            TeskAppInit init(*_env);
            bool ok = init.GetConfigNode() != nullptr;
            ok = ok && TeskLog::GetLogger().GetLogInfo().dirPath == _dir.DirText();
            ok = ok && !TeskLog::IsLevelLog(LogLevel::Error);
            init.OnQuit();
            ExitChild(ok);
        },
        ::testing::ExitedWithCode(0), "");
}

// The parameter comes in through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class BrokenConfigTest : public TeskAppInitTest, public ::testing::WithParamInterface<const char*> {};

// A broken config must not stop start-up: the preferences still load and the log stays off. The
// parent searches the child's standard error for the message given as the last argument.
TEST_P(BrokenConfigTest, IsTreatedAsMissingAndReportedOnStandardError) {
    TestTempDir::WriteText(_dir.Path() / "AppConfig.json", GetParam());
    WritePrefs(R"({"lang":"en"})");
    EXPECT_EXIT(
        {
            TeskAppInit init(*_env);
            bool ok = init.GetConfigNode() == nullptr;
            ok = ok && !TeskLog::IsLevelLog(LogLevel::Error);
            ok = ok && TeskPref::GetString("lang") == "en";
            ExitChild(ok);
        },
        ::testing::ExitedWithCode(0), "AppConfig.json is ignored");
}

// The third text is well-formed JSON with an array at the top, so being parseable is not enough
// for a config to be accepted.
INSTANTIATE_TEST_SUITE_P(Files, BrokenConfigTest,
                         ::testing::Values(R"({"wserver": )", "not json at all", "[1, 2, 3]", ""),
                         LabelledBy([](const char* text) { return std::string(text); }));

// The file is read only after OnQuit, in a directory where the test itself wrote no preferences.
// Only the quoted key is looked for, so neither the value nor the formatting is checked here.
TEST_F(TeskAppInitTest, TheQuitStepSavesThePreferences) {
    EXPECT_EXIT(
        {
            TeskAppInit init(*_env);
            TeskPref::SetString("lang", "th");
            init.OnQuit();
            const std::string saved = TestTempDir::ReadText(_dir.Path() / "_persist" / "pref.json");
            ExitChild(saved.find("\"lang\"") != std::string::npos);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TeskAppInitTest, OnWindowsTheBaseDirectoryIsBesideTheDataFolder) {
    const fs::path data = _dir.Path() / "Game" / "ThaiChess_Data";
    // The data folder has to exist, because on POSIX systems a path that goes through "folder/.."
    // resolves only if that folder is there.
    fs::create_directories(data);
    FakeEnvironment windows(RuntimePlatform::WindowsPlayer, (_dir.Path() / "unused").string(), data.string());
    TeskAppInit init(windows);
    // The base path is the data path with "/../" appended as text, not a normalised path. It leads
    // to "Game", which is why _persist is expected beside the data folder and not inside it.
    EXPECT_EQ(init.GetBaseDirPath(), data.string() + "/../");
    EXPECT_TRUE(fs::is_directory(data.parent_path() / "_persist"));
    EXPECT_FALSE(fs::exists(_dir.Path() / "unused"));
}

// The second object gets its own directory, so anything it created would show up there. It must
// leave the first registered as the instance and keep its own base path empty.
TEST_F(TeskAppInitTest, ASecondObjectDoesNothing) {
    TeskAppInit first(*_env);
    TestTempDir other;
    FakeEnvironment elsewhere(RuntimePlatform::LinuxPlayer, other.Path().string(), other.Path().string());
    TeskAppInit second(elsewhere);
    EXPECT_FALSE(second.IsInstance());
    EXPECT_EQ(TeskAppInit::Instance(), &first);
    EXPECT_TRUE(second.GetBaseDirPath().empty());
    EXPECT_FALSE(fs::exists(other.Path() / "_persist"));
}

}  // namespace
