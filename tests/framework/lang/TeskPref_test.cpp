/*
 * These tests cover a process-wide store of settings that is kept in memory and written to a JSON
 * file on request. Setters, Clear and DeleteKey mark the store as changed, Save writes only a
 * changed store, and Load replaces the values from the file if there is one. Because the store
 * outlives a single test, the fixture points it at a file of its own and empties it before each
 * test. The tests then read the file directly to see what was really written.
 */
#include "framework/lang/TeskPref.h"

#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "support/WaitUntil.h"

#include "framework/json/TeskJson.h"
#include "framework/log/TeskLog.h"
#include "framework/log/TeskLogger.h"
#include "support/TestTempDir.h"

namespace {

class TeskPrefTest : public ::testing::Test {
protected:
    void SetUp() override {
        _path = _dir.Path() / "pref.json";
        // An empty, clean store without a file.
        TeskPref::Init(_path);
        // The order matters. Clear drops values left by the previous test but marks the store as
        // changed, Save clears that mark by writing a file, and Delete then removes that file.
        TeskPref::Clear();
        TeskPref::Save();
        TeskPref::Delete();
        ASSERT_FALSE(TeskPref::IsDirty());
    }

    TestTempDir _dir;
    std::filesystem::path _path;
};

TEST_F(TeskPrefTest, ValuesRoundTripThroughTheFile) {
    TeskPref::SetString("lang", "th");
    TeskPref::SetString("roomPw", "รหัส \"1\"");
    TeskPref::SetInt("graphicsInd", 2);
    TeskPref::SetInt("channelId", -7);
    TeskPref::SetFloat("bgmVol", 0.3f);
    TeskPref::Save();
    EXPECT_FALSE(TeskPref::IsDirty());
    // The exact text is compared: keys stay in the order they were set, and the float 0.3f is
    // written as 0.3, without the extra digits of its double value.
    EXPECT_EQ(TestTempDir::ReadText(_path),
              R"({"lang":"th","roomPw":"รหัส \"1\"","graphicsInd":2,"channelId":-7,"bgmVol":0.3})");

    // Emptying the store first proves that the values below come from the file. Load also clears
    // the change mark that Clear has just set.
    TeskPref::Clear();
    TeskPref::Load();
    EXPECT_FALSE(TeskPref::IsDirty());
    // The defaults given differ from the stored values, so a getter that fell back to its default
    // would be noticed.
    EXPECT_EQ(TeskPref::GetString("lang", "en"), "th");
    EXPECT_EQ(TeskPref::GetString("roomPw"), "รหัส \"1\"");
    EXPECT_EQ(TeskPref::GetInt("graphicsInd", 0), 2);
    EXPECT_EQ(TeskPref::GetInt("channelId"), -7);
    EXPECT_EQ(TeskPref::GetFloat("bgmVol", 0.5f), 0.3f);
}

TEST_F(TeskPrefTest, GettersFollowTheJsonRules) {
    TeskPref::SetString("n", "abc");
    TeskPref::SetInt("i", 12);
    TeskPref::SetString("s", " 34 ");
    // A default applies only to a missing key. A present value is converted instead: "abc" gives 0
    // rather than 5, " 34 " gives 34 despite its spaces, and the number 12 reads as "12".
    EXPECT_EQ(TeskPref::GetInt("missing", 5), 5);
    EXPECT_EQ(TeskPref::GetString("missing", "def"), "def");
    EXPECT_EQ(TeskPref::GetFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(TeskPref::GetInt("n", 5), 0);  // present but not a number
    EXPECT_EQ(TeskPref::GetString("i"), "12");
    EXPECT_EQ(TeskPref::GetInt("s"), 34);
    EXPECT_TRUE(TeskPref::HasKey("n"));
    TeskPref::DeleteKey("n");
    EXPECT_FALSE(TeskPref::HasKey("n"));
    EXPECT_EQ(TeskPref::GetInt("n", 5), 5);
}

TEST_F(TeskPrefTest, SavesOnlyWhenChanged) {
    // The marker text is written behind the store's back. If it survives a Save, nothing was
    // written; if it is gone, the file was replaced.
    TestTempDir::WriteText(_path, "untouched");
    TeskPref::Save();
    EXPECT_EQ(TestTempDir::ReadText(_path), "untouched");

    // Setting the value already held still counts as a change.
    TeskPref::SetInt("isBgmOn", 1);
    TeskPref::Save();
    TestTempDir::WriteText(_path, "untouched");
    TeskPref::SetInt("isBgmOn", 1);
    EXPECT_TRUE(TeskPref::IsDirty());
    TeskPref::Save();
    EXPECT_EQ(TestTempDir::ReadText(_path), R"({"isBgmOn":1})");

    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type. Even deleting an absent key counts as a change.
    for (auto change : {+[] { TeskPref::DeleteKey("absent"); }, +[] { TeskPref::Clear(); },
                        +[] { TeskPref::SetFloat("sfxVol", 0.5f); }, +[] { TeskPref::SetString("a", ""); }}) {
        TestTempDir::WriteText(_path, "untouched");
        change();
        TeskPref::Save();
        EXPECT_NE(TestTempDir::ReadText(_path), "untouched");
    }
}

TEST_F(TeskPrefTest, MissingFileLeavesTheStoreAsItIs) {
    TeskPref::SetInt("userType", 3);
    TeskPref::Load();
    // With no file to read, Load keeps both the values and the pending change, which is why the
    // Save below still writes.
    EXPECT_EQ(TeskPref::GetInt("userType"), 3);
    TeskPref::Save();
    EXPECT_TRUE(std::filesystem::exists(_path));  // the first save creates the file
}

TEST_F(TeskPrefTest, DeleteRemovesTheFileButNotTheValues) {
    TeskPref::SetString("userId", "42");
    TeskPref::Save();
    TeskPref::Delete();
    EXPECT_FALSE(std::filesystem::exists(_path));
    EXPECT_EQ(TeskPref::GetString("userId"), "42");
    TeskPref::Delete();  // no file: nothing happens
}

TEST_F(TeskPrefTest, FailedSavePropagatesAndStaysDirty) {
    // The parent directory does not exist, so the file cannot be opened for writing.
    TeskPref::Init(_dir.Path() / "no such dir" / "pref.json");
    TeskPref::SetInt("policyVer", 1);
    EXPECT_THROW(TeskPref::Save(), std::system_error);
    EXPECT_TRUE(TeskPref::IsDirty());
    // Init switches the path but keeps the values and the change mark, so the save that failed can
    // be repeated at a usable place.
    TeskPref::Init(_path);
    TeskPref::Save();
    EXPECT_EQ(TestTempDir::ReadText(_path), R"({"policyVer":1})");
}

// The only test of this program that runs the process's log, so the message
// about the broken file can be read. The log stops for good, so that check is
// made by the first run of the test in a process only.
TEST_F(TeskPrefTest, UnusableStoreFileStartsEmptyAndIsReplacedByTheNextSave) {
    // Static, so it survives repeated runs of the test within one process.
    static bool logUsed = false;
    const bool checkLog = !logUsed;
    logUsed = true;
    TestTempDir logDir;
    if (checkLog) {
        TeskLogInfo logInfo;
        logInfo.dirPath = logDir.DirText();
        logInfo.logFlag = static_cast<int32_t>(LogLevel::Error);
        TeskLog::LoadLogInfo(logInfo);
        TeskLog::Run();
        // Waits until the logger has a file, so that the messages caused below have somewhere to
        // go.
        TestSupport::WaitUntil([] { return !TeskLog::GetLogger().GetFilePath().empty(); });
    }

    for (const char* broken : {"{\"lang\":\"th\"", "", "[1,2]", "42", "\"text\"", "{\"lang\":1e999}"}) {
        // A value set beforehand shows that loading a broken file drops the old contents, whereas
        // a missing file keeps them.
        TeskPref::SetInt("before", 1);
        TestTempDir::WriteText(_path, broken);
        TeskPref::Load();
        EXPECT_FALSE(TeskPref::HasKey("before")) << broken;
        EXPECT_FALSE(TeskPref::HasKey("lang")) << broken;
        EXPECT_EQ(TestTempDir::ReadText(_path), broken);
        TeskPref::Save();
        // Nothing was set since the load, yet the file is rewritten as an empty object, so loading
        // a broken file must itself mark the store as changed.
        EXPECT_EQ(TestTempDir::ReadText(_path), "{}") << broken;
        TeskPref::SetString("lang", "th");
        TeskPref::Save();
        EXPECT_EQ(TestTempDir::ReadText(_path), R"({"lang":"th"})") << broken;
        // Leaves an empty, unchanged store for the next broken text.
        TeskPref::Clear();
        TeskPref::Save();
    }
    if (!checkLog) return;
    // The log is stopped before its file is read, so the messages are not looked for while it
    // still runs.
    TeskLog::Destroy();
    const std::string log = TestTempDir::ReadText(logDir.Path() / "log_.txt");
    EXPECT_NE(log.find("[Error]\t[TeskPref]\t" + _path.string() + " does not parse"), std::string::npos)
        << log;
    EXPECT_NE(log.find(_path.string() + " does not hold a JSON object"), std::string::npos) << log;
    EXPECT_NE(log.find("the next save replaces the file"), std::string::npos) << log;
}

TEST_F(TeskPrefTest, SavesFromAnotherThreadRunBetweenChanges) {
    std::atomic<bool> done{false};
    std::thread saver([&] {
        while (!done.load()) {
            TeskPref::Save();
            // Until a first change has been saved there is no file, so early rounds may have
            // nothing to check.
            const auto node = TeskJson::ParseFromFile(_path);
            if (node) {
                // "a" is set before "b": a save lands between two changes,
                // never inside one.
                const int32_t a = TeskJson::GetInt(*node, "a");
                const int32_t b = TeskJson::GetInt(*node, "b");
                // A save between the two setters sees, for example, a = 5 and b = 4. Any other gap
                // would mean a mixed or stale state was written.
                EXPECT_TRUE(a == b || a == b + 1) << a << " " << b;
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        TeskPref::SetInt("a", i);
        TeskPref::SetInt("b", i);
        std::this_thread::yield();
        (void)TeskPref::GetInt("a");
    }
    done.store(true);
    // The saver must have finished before the last save and read, so that no other thread touches
    // the file by then.
    saver.join();
    TeskPref::Save();
    const auto node = TeskJson::ParseFromFile(_path);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(TeskJson::GetInt(*node, "a"), 1999);
}

}  // namespace
