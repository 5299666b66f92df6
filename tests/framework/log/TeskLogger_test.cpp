/*
 * Drives a logger whose background worker opens, writes and rotates files, and checks the files it
 * leaves in a temporary directory. A test loads settings, starts the logger, logs lines, ends the
 * logger and reads the text back. Because the worker acts on its own thread, tests poll for a path
 * or a text instead of assuming it is there. Time comes from a manual clock in all but the
 * many-thread test, so stamps, file names and rotation moments can be compared exactly.
 */
#include "framework/log/TeskLogger.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/WaitUntil.h"

#include "support/TestTempDir.h"

namespace {

using namespace std::chrono_literals;

using TestSupport::WaitUntil;

// Cuts at CRLF. The break that ends the text adds no empty entry, so "a\r\nb\r\n" gives two lines
// and an empty text gives none; a tail without a break is kept as a line, so a half-written one
// still shows in the counts.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TeskUtcTime At(int year, unsigned month, unsigned day, int hour, int minute, int second = 0, int ms = 0) {
    return TeskDateTime::FromParts(year, month, day, hour, minute, second, ms);
}

// Converts to whole milliseconds counted from the tick origin, the unit in which GetNewFileTime
// answers.
int64_t AppMs(TeskUtcTime time) {
    return TeskDateTime::ToTick(time) / TeskDateTime::TicksPerMillisecond;
}

// Counts the direct entries of the directory, which must exist, since the iterator throws
// otherwise.
size_t CountFiles(const std::filesystem::path& dir) {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

// Gives each test a fresh directory and a clock at a known moment. Loggers are locals of the test
// bodies, so they end before the directory and the clock they use.
class TeskLoggerTest : public ::testing::Test {
protected:
    // Unless told otherwise the settings truncate an existing file and never rotate.
    TeskLogInfo Info(int32_t logFlag, bool isAppend = false, int32_t newFileIntv = 0) const {
        TeskLogInfo info;
        info.dirPath = _dir.DirText();
        info.logFlag = logFlag;
        info.isAppend = isAppend;
        info.newFileIntv = newFileIntv;
        return info;
    }

    // Runs the logger and waits for the worker to open the first file.
    static void Start(TeskLogger& logger) {
        // The path stays empty until the worker has opened a file, so a path that is set means
        // lines will be taken. Both waiting helpers return void because ASSERT_TRUE requires it.
        logger.Run();
        ASSERT_TRUE(WaitUntil([&] { return !logger.GetFilePath().empty(); }));
    }

    // Logs `text` and waits until the worker has flushed it and finished the
    // rotation check of that wake.
    static void LogAndWait(TeskLogger& logger, const std::string& text) {
        // Read before logging: the line goes to the file open now, even if the same wake rotates
        // afterwards. The text must not occur in that file yet, or the wait would end before the
        // new line is written.
        const auto path = logger.GetFilePath();
        logger.Log(LogLevel::Test, text);
        ASSERT_TRUE(WaitUntil([&] { return TestTempDir::ReadText(path).find(text) != std::string::npos; }));
        logger.GetFilePath();  // takes the lock the worker holds while it checks
    }

    TestTempDir _dir;
    // The odd 123 milliseconds show whether a stamp keeps its fraction.
    TeskManualClock _clock{At(2024, 3, 5, 7, 8, 9, 123)};
};

TEST(LogLevelNameTest, NamesMembersAndCombinations) {
    // Combined levels are named from the lowest bit up and joined by a comma and a space; a value
    // without any known bit, such as 32, is shown as its number.
    const std::vector<std::pair<LogLevel, std::string>> cases = {
        {LogLevel::None, "None"},
        {LogLevel::Debug, "Debug"},
        {LogLevel::Info, "Info"},
        {LogLevel::Warning, "Warning"},
        {LogLevel::Error, "Error"},
        {LogLevel::Test, "Test"},
        {LogLevel::All, "All"},
        {LogLevel::Debug | LogLevel::Error, "Debug, Error"},
        {static_cast<LogLevel>(32), "32"},
    };
    for (const auto& [level, name] : cases) {
        EXPECT_EQ(LogLevelName(level), name) << static_cast<int32_t>(level);
    }
}

TEST_F(TeskLoggerTest, WritesOnlyTheLevelsOfTheMask) {
    const std::vector<LogLevel> levels = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error,
                                          LogLevel::Test};
    struct Case {
        int32_t mask;
        std::set<std::string> written;
    };
    // The masks are sums of level bits: 8 | 16 is Error and Test, -1 has every bit set, and 0 has
    // none, so that file holds only its start line.
    const std::vector<Case> cases = {
        {16, {"Test"}},
        {8 | 16, {"Error", "Test"}},
        {1 | 4, {"Debug", "Warning"}},
        {-1, {"Debug", "Info", "Warning", "Error", "Test"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        TestTempDir dir;
        TeskLogInfo info = Info(c.mask);
        info.dirPath = dir.DirText();
        {
            TeskLogger logger(_clock);
            logger.LoadLogInfo(info);
            for (LogLevel level : levels) {
                // The answer depends on the loaded mask alone, so it is already right before the
                // worker runs.
                EXPECT_EQ(logger.IsLevelLog(level), c.written.count(LogLevelName(level)) == 1)
                    << c.mask << " " << LogLevelName(level);
            }
            Start(logger);
            for (LogLevel level : levels) logger.Log(level, "line");
            // Ends the worker with its queue written, so the file read below is complete.
            logger.Destroy();
        }
        const auto lines = SplitLines(TestTempDir::ReadText(dir.Path() / "log_.txt"));
        ASSERT_FALSE(lines.empty());
        std::set<std::string> written;
        for (size_t i = 1; i < lines.size(); ++i) {
            const size_t open = lines[i].find("\t[");
            const size_t close = lines[i].find("]\t");
            ASSERT_NE(open, std::string::npos) << lines[i];
            // In "24/03/05\t07:08:09.123\t[Error]\tline" the tab before the bracket is at 21 and
            // the closing bracket at 28. Skipping two characters and taking 28 - 21 - 2 = 5 gives
            // "Error".
            written.insert(lines[i].substr(open + 2, close - open - 2));
        }
        EXPECT_EQ(written, c.written) << "mask " << c.mask;
        // The set hides repeats, so the line count is what catches a level written twice.
        EXPECT_EQ(lines.size(), c.written.size() + 1) << "mask " << c.mask;
    }
}

TEST_F(TeskLoggerTest, NothingIsLoggedBeforeTheSettingsAreLoaded) {
    TeskLogger logger(_clock);
    // Asks for all the levels at once, so a single enabled bit would be enough to fail.
    EXPECT_FALSE(logger.IsLevelLog(LogLevel::All));
}

TEST_F(TeskLoggerTest, LinesCarryTheTimeStampAndLevelName) {
    {
        TeskLogger logger(_clock);
        logger.LoadLogInfo(Info(-1));
        Start(logger);
        logger.Log(LogLevel::Error, "hello\tworld");
        // A combined level makes one line with both names in one pair of brackets, not a line for
        // each.
        logger.Log(LogLevel::Debug | LogLevel::Test, "both");
    }
    // The logger has left its scope without Destroy, so its destructor must have written
    // everything. The tab inside the first message comes through unchanged.
    EXPECT_EQ(TestTempDir::ReadText(_dir.Path() / "log_.txt"),
              "24/03/05\t07:08:09.123\t======Start======\r\n"
              "24/03/05\t07:08:09.123\t[Error]\thello\tworld\r\n"
              "24/03/05\t07:08:09.123\t[Debug, Test]\tboth\r\n");
}

TEST_F(TeskLoggerTest, LinesWithinASecondShareOneTimeStamp) {
    const auto start = At(2024, 3, 5, 7, 8, 9, 123);
    struct Step {
        std::chrono::milliseconds offset;
        std::string stamp;
    };
    // The stamp is refreshed only when the clock is a second or more away
    // from the moment it was made, in either direction.
    const std::vector<Step> steps = {
        {0ms, "24/03/05\t07:08:09.123"},    {999ms, "24/03/05\t07:08:09.123"},
        {1000ms, "24/03/05\t07:08:10.123"}, {1ms, "24/03/05\t07:08:10.123"},
        {-1ms, "24/03/05\t07:08:09.122"},   {998ms, "24/03/05\t07:08:09.122"},
    };
    {
        TeskLogger logger(_clock);
        logger.LoadLogInfo(Info(16));
        Start(logger);
        for (size_t i = 0; i < steps.size(); ++i) {
            _clock.Set(start + steps[i].offset);
            logger.Log(LogLevel::Test, std::to_string(i));
        }
    }
    const auto lines = SplitLines(TestTempDir::ReadText(_dir.Path() / "log_.txt"));
    ASSERT_EQ(lines.size(), steps.size() + 1);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Shifted by one because the start line comes first.
        EXPECT_EQ(lines[i + 1], steps[i].stamp + "\t[Test]\t" + std::to_string(i)) << i;
    }
}

TEST_F(TeskLoggerTest, FileNameWithAndWithoutRotation) {
    struct Case {
        int32_t newFileIntv;
        std::string fileName;
    };
    // An interval of zero or less means no rotation: the name has no time in it and the moment of
    // the next file stays 0. A positive one puts the opening time, down to the second, into the
    // name.
    const std::vector<Case> cases = {
        {0, "log_.txt"},
        {-5, "log_.txt"},
        {60'000, "log_24-03-05_07-08-09.txt"},
        {86'400'000, "log_24-03-05_07-08-09.txt"},
    };
    for (const auto& c : cases) {
        TeskLogger logger(_clock);
        logger.LoadLogInfo(Info(16, false, c.newFileIntv));
        Start(logger);
        EXPECT_EQ(logger.GetFilePath(), _dir.Path() / c.fileName) << c.newFileIntv;
        EXPECT_EQ(logger.GetNewFileTime() == 0, c.newFileIntv <= 0) << c.newFileIntv;
    }
}

TEST_F(TeskLoggerTest, WithoutRotationTheFileNeverChanges) {
    TeskLogger logger(_clock);
    logger.LoadLogInfo(Info(16));
    Start(logger);
    // A jump of 400 days would be past the moment of any daily schedule.
    _clock.Advance(std::chrono::duration_cast<TeskTicks>(std::chrono::hours(24 * 400)));
    // Returns only after the worker's rotation check, so the path and the file count below are
    // final.
    LogAndWait(logger, "a year later");
    EXPECT_EQ(logger.GetFilePath(), _dir.Path() / "log_.txt");
    EXPECT_EQ(CountFiles(_dir.Path()), 1u);
}

TEST_F(TeskLoggerTest, DirectoryGetsItsSlashAndIsCreated) {
    // The current directory belongs to the whole process. It is put back at the end so that later
    // tests do not start inside a directory that is removed with the fixture.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(_dir.Path());
    // An empty path falls back to "Logs/", a missing slash is added, and a path that has one is
    // left alone. The last case needs several nested directories made in one go.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Logs/"},
        {"Logs", "Logs/"},
        {"deep/er/logs/", "deep/er/logs/"},
    };
    for (const auto& [given, expected] : cases) {
        TeskLogger logger(_clock);
        TeskLogInfo info;
        info.dirPath = given;
        // Loading the settings is enough to create the directory; the logger is never run here.
        logger.LoadLogInfo(info);
        EXPECT_EQ(logger.GetLogInfo().dirPath, expected) << given;
        EXPECT_TRUE(std::filesystem::is_directory(_dir.Path() / expected)) << given;
    }
    std::filesystem::current_path(previous);
}

TEST_F(TeskLoggerTest, DirectoryThatCannotBeCreatedFails) {
    // A plain file stands where a parent directory is needed, so the directory cannot be made and
    // the error must reach the caller of LoadLogInfo.
    TestTempDir::WriteText(_dir.Path() / "file", "x");
    TeskLogger logger(_clock);
    TeskLogInfo info = Info(16);
    info.dirPath = (_dir.Path() / "file" / "logs").string();
    EXPECT_THROW(logger.LoadLogInfo(info), std::filesystem::filesystem_error);
}

TEST_F(TeskLoggerTest, AppendKeepsEarlierRunsAndTruncateDropsThem) {
    for (bool isAppend : {false, true}) {
        TestTempDir dir;
        TeskLogInfo info = Info(16, isAppend);
        info.dirPath = dir.DirText();
        for (const char* run : {"first run", "second run"}) {
            // The logger of the first run is destroyed at the end of the pass, so its file is
            // finished before the second one opens the same path.
            TeskLogger logger(_clock);
            logger.LoadLogInfo(info);
            Start(logger);
            logger.Log(LogLevel::Test, run);
        }
        const std::string text = TestTempDir::ReadText(dir.Path() / "log_.txt");
        EXPECT_EQ(text.find("first run") != std::string::npos, isAppend) << text;
        EXPECT_NE(text.find("second run"), std::string::npos) << text;
        // Each run writes a start line and its own line: appending leaves 2 + 2 = 4, truncating
        // only the 2 of the second run.
        EXPECT_EQ(SplitLines(text).size(), isAppend ? 4u : 2u) << text;
    }
}

TEST_F(TeskLoggerTest, NextFileMomentFollowsTheInterval) {
    struct Case {
        int32_t interval;
        TeskUtcTime now;
        TeskUtcTime next;
    };
    // The next moment is always later than now: with seven hours, 07:00 sharp gives 14:00. Five
    // hours gives 00:00, 05:00, 10:00, 15:00 and 20:00, so noon leads to 15:00, and anything after
    // 20:00 to midnight, as the schedule starts anew each day. Two days counts from today's
    // midnight, so the 5th leads to the 7th.
    const std::vector<Case> cases = {
        // Below one hour: counted from now.
        {1'000, At(2024, 3, 5, 10, 10, 0, 500), At(2024, 3, 5, 10, 10, 1, 500)},
        {1'800'000, At(2024, 3, 5, 10, 10), At(2024, 3, 5, 10, 40)},
        // One hour or more: the daily schedule from midnight UTC.
        {3'600'000, At(2024, 3, 5, 10, 59, 59, 500), At(2024, 3, 5, 11, 0)},
        {25'200'000, At(2024, 3, 5, 7, 0), At(2024, 3, 5, 14, 0)},
        {86'400'000, At(2024, 3, 5, 13, 0), At(2024, 3, 6, 0, 0)},
        {86'400'000, At(2024, 12, 31, 23, 59, 59, 999), At(2025, 1, 1, 0, 0)},
        {172'800'000, At(2024, 3, 5, 13, 0), At(2024, 3, 7, 0, 0)},
        // midnight + interval has already passed: the next moment of the
        // schedule, and the next midnight after the day's last one.
        {18'000'000, At(2024, 3, 5, 12, 0), At(2024, 3, 5, 15, 0)},
        {18'000'000, At(2024, 3, 5, 20, 0, 0, 1), At(2024, 3, 6, 0, 0)},
        {18'000'000, At(2024, 3, 5, 23, 30), At(2024, 3, 6, 0, 0)},
    };
    for (const auto& c : cases) {
        // Set before the start, because the moment of the next file is worked out from the time at
        // which the first one is opened.
        _clock.Set(c.now);
        TeskLogger logger(_clock);
        logger.LoadLogInfo(Info(16, false, c.interval));
        Start(logger);
        EXPECT_EQ(logger.GetNewFileTime(), AppMs(c.next))
            << c.interval << " at " << TeskDateTime::FormatIso(c.now) << " expected "
            << TeskDateTime::FormatIso(c.next);
    }
}

TEST_F(TeskLoggerTest, RotatesOnceWhenTheIntervalBoundaryPasses) {
    // Half a second before the full hour, so that the first boundary is 11:00.
    _clock.Set(At(2024, 3, 5, 10, 59, 59, 500));
    TeskLogger logger(_clock);
    logger.LoadLogInfo(Info(16, false, 3'600'000));
    Start(logger);
    const auto first = _dir.Path() / "log_24-03-05_10-59-59.txt";
    ASSERT_EQ(logger.GetFilePath(), first);

    // The boundary itself is not yet past.
    _clock.Set(At(2024, 3, 5, 11, 0));
    // Waits through the rotation check of this wake; without that, an unchanged path would prove
    // nothing.
    LogAndWait(logger, "at the boundary");
    EXPECT_EQ(logger.GetFilePath(), first);

    // Just after it the line still goes to the old file, then the worker
    // opens the next one.
    _clock.Set(At(2024, 3, 5, 11, 0, 0, 1));
    logger.Log(LogLevel::Test, "after the boundary");
    const auto second = _dir.Path() / "log_24-03-05_11-00-00.txt";
    ASSERT_TRUE(WaitUntil([&] { return logger.GetFilePath() == second; }));
    // The new moment is worked out afresh from the opening time, one millisecond past 11:00, which
    // leads to 12:00.
    EXPECT_EQ(logger.GetNewFileTime(), AppMs(At(2024, 3, 5, 12, 0)));
    // Five more wakes with the clock still past the old boundary. If the moment had not moved on,
    // each of them would rotate again.
    for (int i = 0; i < 5; ++i) LogAndWait(logger, "wake " + std::to_string(i));
    logger.Destroy();

    EXPECT_EQ(CountFiles(_dir.Path()), 2u);
    const std::string firstText = TestTempDir::ReadText(first);
    EXPECT_NE(firstText.find("at the boundary"), std::string::npos);
    EXPECT_NE(firstText.find("after the boundary"), std::string::npos);
    const auto secondLines = SplitLines(TestTempDir::ReadText(second));
    // The start line and the five wakes; the line logged just after the boundary is in the first
    // file.
    ASSERT_EQ(secondLines.size(), 6u);
    // Within a second of the last stamp the cached one is still used.
    EXPECT_EQ(secondLines[0], "24/03/05\t10:59:59.500\t======Start======");
}

TEST_F(TeskLoggerTest, AnIntervalWhoseMomentTodayHasPassedDoesNotRotateAtEveryWake) {
    _clock.Set(At(2024, 3, 5, 23, 30));
    TeskLogger logger(_clock);
    // Five hours: the last moment of the day, 20:00, is gone at 23:30, so the next one is
    // midnight.
    logger.LoadLogInfo(Info(16, false, 18'000'000));
    Start(logger);
    for (int i = 0; i < 5; ++i) LogAndWait(logger, "evening " + std::to_string(i));
    EXPECT_EQ(CountFiles(_dir.Path()), 1u);

    // One millisecond past midnight, since the boundary itself does not rotate yet.
    _clock.Set(At(2024, 3, 6, 0, 0, 0, 1));
    logger.Log(LogLevel::Test, "midnight");
    ASSERT_TRUE(WaitUntil([&] { return logger.GetFilePath() == _dir.Path() / "log_24-03-06_00-00-00.txt"; }));
    for (int i = 0; i < 5; ++i) LogAndWait(logger, "night " + std::to_string(i));
    EXPECT_EQ(CountFiles(_dir.Path()), 2u);
    // In the new day the schedule runs from its own midnight, so the next file is due at 05:00.
    EXPECT_EQ(logger.GetNewFileTime(), AppMs(At(2024, 3, 6, 5, 0)));
}

TEST_F(TeskLoggerTest, RotationWithinOneSecondKeepsWritingTheSameFile) {
    // A short interval can come round again while the stamp in the name is
    // unchanged; reopening would truncate the file just written.
    TeskLogger logger(_clock);
    // With 100 ms the first file, opened at .123, is due for a change at .223.
    logger.LoadLogInfo(Info(16, false, 100));
    Start(logger);
    const auto path = logger.GetFilePath();
    LogAndWait(logger, "first");
    // Moves the clock to .323, past the due time but still in second 09, so the name for the next
    // file equals the current one.
    _clock.Advance(std::chrono::duration_cast<TeskTicks>(200ms));
    LogAndWait(logger, "second");
    LogAndWait(logger, "third");
    EXPECT_EQ(logger.GetFilePath(), path);
    // The moment must move on although the file stays: .323 plus 100 ms is .423.
    EXPECT_EQ(logger.GetNewFileTime(), AppMs(At(2024, 3, 5, 7, 8, 9, 423)));
    logger.Destroy();
    const std::string text = TestTempDir::ReadText(path);
    for (const char* line : {"first", "second", "third"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(TeskLoggerTest, SettingsLoadedWhileRunningApplyToTheNextFile) {
    TeskLogger logger(_clock);
    // Every advance of 1001 ms below passes the one-second interval and also changes the second in
    // the name, so each pass opens a new file.
    logger.LoadLogInfo(Info(16, false, 1'000));
    Start(logger);
    // Another thread replaces the settings while the worker keeps opening files.
    std::atomic<bool> done{false};
    std::thread loader([&] {
        // Flips the append setting without pause, so that the worker is likely to read the
        // settings while they are being replaced.
        for (bool isAppend = false; !done.load(); isAppend = !isAppend) {
            logger.LoadLogInfo(Info(16, isAppend, 1'000));
        }
    });
    for (int i = 0; i < 20; ++i) {
        _clock.Advance(std::chrono::duration_cast<TeskTicks>(1001ms));
        LogAndWait(logger, "rotation " + std::to_string(i));
    }
    done.store(true);
    // The loader must have ended before the settings below are loaded, or it could overwrite them
    // with the old directory.
    loader.join();

    TestTempDir other;
    TeskLogInfo info = Info(16, false, 1'000);
    info.dirPath = other.DirText();
    // Loading does not touch the open file. The line logged next still goes to the old directory,
    // and the rotation check of that wake then opens the next file in the new one.
    logger.LoadLogInfo(info);
    _clock.Advance(std::chrono::duration_cast<TeskTicks>(1001ms));
    LogAndWait(logger, "last line in the old directory");
    EXPECT_EQ(logger.GetFilePath().parent_path(), other.Path());
}

TEST_F(TeskLoggerTest, ManyThreadsLoseNoLineAndNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLines = 2000;
    const std::string padding(100, 'x');
    {
        TeskLogger logger;  // the system clock: stamps change while the threads run
        // Test and Error are both on, so the threads can alternate between levels and no line may
        // be filtered out.
        logger.LoadLogInfo(Info(16 | 8));
        Start(logger);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is copied because the loop changes it; the logger and the padding
            // may be shared by reference, since all threads are joined before either goes away.
            threads.emplace_back([&logger, &padding, t] {
                for (int i = 0; i < kLines; ++i) {
                    logger.Log(i % 2 ? LogLevel::Test : LogLevel::Error,
                               "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + padding);
                }
            });
        }
        // No thread may still be logging when the block ends and destroys the logger.
        for (auto& thread : threads) thread.join();
    }
    const auto lines = SplitLines(TestTempDir::ReadText(_dir.Path() / "log_.txt"));
    // 8 threads with 2000 lines each and the start line: 16001.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines + 1));
    std::set<std::string> seen;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // "yy/MM/dd\tHH:mm:ss.fff\t[Level]\ttext"
        ASSERT_GT(line.size(), 22u) << line;
        // The date takes 8 characters, so its tab is at 8; the time takes 12, from 9 to 20, so its
        // tab is at 21 and the level starts at 22.
        ASSERT_EQ(line[8], '\t') << line;
        ASSERT_EQ(line[21], '\t') << line;
        const std::string rest = line.substr(22);
        const bool isTest = rest.rfind("[Test]\t", 0) == 0;
        const bool isError = rest.rfind("[Error]\t", 0) == 0;
        ASSERT_TRUE(isTest || isError) << line;
        // Drops "[Test]\t", 7 characters, or "[Error]\t", 8.
        const std::string text = rest.substr(isTest ? 7 : 8);
        // The padding follows the last space, so exactly 100 characters must come after it; a line
        // cut short or run together with another would differ.
        ASSERT_EQ(text.size() - text.rfind(' ') - 1, padding.size()) << line;
        seen.insert(text);
    }
    // Every text is unique by thread and line number, so 16000 different ones mean that none was
    // lost or written twice.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        // The first, middle and last line of each thread are looked up whole, which checks the
        // text itself and not just the number of lines.
        for (int i : {0, kLines / 2, kLines - 1}) {
            EXPECT_EQ(
                seen.count("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + padding), 1u);
        }
    }
}

TEST_F(TeskLoggerTest, LinesOutsideTheRunningTimeAreDropped) {
    TeskLogger logger(_clock);
    logger.LoadLogInfo(Info(16));
    // Settings are loaded but no file is open yet; the line must be dropped, not kept for later.
    logger.Log(LogLevel::Test, "before run");
    Start(logger);
    logger.Log(LogLevel::Test, "while running");
    logger.Destroy();
    logger.Log(LogLevel::Test, "after destroy");
    // A destroyed logger must not start again; the path stays empty.
    logger.Run();
    EXPECT_TRUE(logger.GetFilePath().empty());
    const auto lines = SplitLines(TestTempDir::ReadText(_dir.Path() / "log_.txt"));
    // The start line and the one line logged between Run and Destroy.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "24/03/05\t07:08:09.123\t[Test]\twhile running");
}

TEST_F(TeskLoggerTest, RunWithoutSettingsUsesTheDefaults) {
    const auto previous = std::filesystem::current_path();
    // The default directory is relative, so "Logs/" has to land in the temporary directory.
    std::filesystem::current_path(_dir.Path());
    {
        TeskLogger logger(_clock);
        Start(logger);
        EXPECT_EQ(logger.GetFilePath(), std::filesystem::path("Logs/log_.txt"));
        // The default mask lets no level through, yet the file is opened and gets its name.
        EXPECT_FALSE(logger.IsLevelLog(LogLevel::All));
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(_dir.Path() / "Logs" / "log_.txt"));
}

}  // namespace
