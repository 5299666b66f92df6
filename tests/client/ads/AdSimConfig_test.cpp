/*
 * Checks how a JSON block is laid over a simulation config that already holds values. Keys that
 * are named replace what was there, keys that are absent leave it alone, and a refused value gives
 * one problem line containing its path while the config stays as it was. The table of bad blocks
 * compares the config with a copy taken just before the read. The last test sends the packaged
 * AppConfig.json through the same reader, so a mistake in the shipped block fails here too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "client/ads/sim/AdSimConfig.h"
#include "framework/json/TeskJson.h"

namespace {

TEST(AdSimConfigTest, ABlockChangesOnlyWhatItNames) {
    AdSimConfig config;
    // Set by hand before the read, so that a block resetting unnamed kinds to their defaults would
    // be noticed.
    config.Kind(AdSimKindId::GgVideo).durationSec = 12.0f;
    const auto problems = config.ReadBlock(TeskJson::Parse(R"({
        "initDelayMs": 20,
        "adNetVideo": {"load": "noFill", "delayMs": 250},
        "ggReward": {"load": "error", "durationSec": 2.5, "skipAfterSec": 0},
        "ggImage": {"load": "fill"}
    })"));
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(config.initDelayMs, 20);
    EXPECT_EQ(config.Kind(AdSimKindId::AdNetVideo).load, AdSimLoad::NoFill);
    EXPECT_EQ(config.Kind(AdSimKindId::AdNetVideo).delayMs, 250);
    EXPECT_EQ(config.Kind(AdSimKindId::GgReward).load, AdSimLoad::Error);
    EXPECT_FLOAT_EQ(config.Kind(AdSimKindId::GgReward).durationSec, 2.5f);
    // Zero is a valid skip time and must not be taken for a missing value.
    EXPECT_FLOAT_EQ(config.Kind(AdSimKindId::GgReward).skipAfterSec, 0.0f);
    EXPECT_FLOAT_EQ(config.Kind(AdSimKindId::GgVideo).durationSec, 12.0f);  // not named: kept
    EXPECT_EQ(config.Kind(AdSimKindId::AdNetReward).load, AdSimLoad::Fill);
}

struct BadBlock {
    const char* name;
    const char* json;
    const char* problem;  // part of the reported line
};

class AdSimConfigBadTest : public ::testing::TestWithParam<BadBlock> {};

// A wrong value is reported and changes nothing; the rest of the block is read.
TEST_P(AdSimConfigBadTest, AWrongValueIsReportedAndKeepsWhatWasThere) {
    const BadBlock& c = GetParam();
    AdSimConfig config;
    // Puts values of its own into the kind that many of the bad blocks name, so falling back to
    // defaults would differ from keeping them.
    config.ReadBlock(TeskJson::Parse(R"({"adNetReward": {"load": "error", "delayMs": 40}})"));
    const AdSimConfig before = config;
    const auto problems = config.ReadBlock(TeskJson::Parse(c.json));
    // Exactly one line for one mistake; a second report for the same value would fail as well.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    // Every kind is compared, not just the named one, so a value written to the wrong kind is
    // caught.
    for (size_t i = 0; i < kAdSimKindCount; ++i) {
        EXPECT_EQ(config.kinds[i].load, before.kinds[i].load) << i;
        EXPECT_EQ(config.kinds[i].delayMs, before.kinds[i].delayMs) << i;
        // Exact comparison of floats is right here, because an untouched value has to be
        // identical.
        EXPECT_EQ(config.kinds[i].durationSec, before.kinds[i].durationSec) << i;
        EXPECT_EQ(config.kinds[i].skipAfterSec, before.kinds[i].skipAfterSec) << i;
    }
    EXPECT_EQ(config.initDelayMs, before.initDelayMs);
}

// The huge delay is the largest signed 64-bit number, and 1e300 is finite as a double but far
// above a float's limit of about 3.4e38. "adnetVideo" differs from the real key by one capital, so
// keys are matched by case.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AdSimConfigBadTest,
    ::testing::Values(
        BadBlock{"NotAnObject", R"(["fill"])", "adSim: expected an object"},
        BadBlock{"TextBlock", R"("noFill")", "adSim: expected an object"},
        BadBlock{"UnknownLoad", R"({"adNetReward": {"load": "sometimes"}})", "adSim.adNetReward.load"},
        BadBlock{"LoadNotText", R"({"adNetReward": {"load": 1}})", "adSim.adNetReward.load"},
        BadBlock{"NegativeDelay", R"({"adNetReward": {"delayMs": -5}})", "adSim.adNetReward.delayMs"},
        BadBlock{"FractionalDelay", R"({"adNetReward": {"delayMs": 1.5}})", "adSim.adNetReward.delayMs"},
        BadBlock{"DelayAsText", R"({"adNetReward": {"delayMs": "100"}})", "adSim.adNetReward.delayMs"},
        BadBlock{"HugeDelay", R"({"adNetReward": {"delayMs": 9223372036854775807}})", "delayMs"},
        BadBlock{"NegativeDuration", R"({"ggVideo": {"durationSec": -1}})", "adSim.ggVideo.durationSec"},
        BadBlock{"EndlessDuration", R"({"ggVideo": {"durationSec": 1e300}})", "adSim.ggVideo.durationSec"},
        BadBlock{"SkipAsBool", R"({"ggVideo": {"skipAfterSec": true}})", "adSim.ggVideo.skipAfterSec"},
        BadBlock{"KindNotObject", R"({"ggImage": "fill"})", "adSim.ggImage: expected an object"},
        BadBlock{"MisspeltKind", R"({"adnetVideo": {"load": "noFill"}})", "adSim.adnetVideo: unknown key"},
        BadBlock{"MisspeltKey", R"({"ggImage": {"lod": "noFill"}})", "adSim.ggImage.lod: unknown key"},
        BadBlock{"BadInitDelay", R"({"initDelayMs": "soon"})", "adSim.initDelayMs"}),
    [](const ::testing::TestParamInfo<BadBlock>& info) { return std::string(info.param.name); });

TEST(AdSimConfigTest, ThePackagedBlockReadsCleanlyAndLetsADesktopPlayerWatchTheCoinVideo) {
    std::ifstream file(std::string(THAICHESS_RESOURCES_DIR) + "/AppConfig.json");
    // Stops the test here, since without the file there would be no text to parse.
    ASSERT_TRUE(file.is_open());
    std::stringstream text;
    text << file.rdbuf();
    const JsonNode packaged = TeskJson::Parse(text.str());
    AdSimConfig config;
    const auto problems = config.ReadBlock(packaged.at("adSim"));
    EXPECT_TRUE(problems.empty()) << problems.front();
    // What README promises a desktop player: the coin video fills and may be
    // skipped before it ends; automatic adverts between matches do not fill.
    const AdSimKind& reward = config.Kind(AdSimKindId::AdNetReward);
    EXPECT_EQ(reward.load, AdSimLoad::Fill);
    EXPECT_LT(reward.skipAfterSec, reward.durationSec);
    EXPECT_EQ(config.Kind(AdSimKindId::AdNetVideo).load, AdSimLoad::NoFill);
}

}  // namespace
