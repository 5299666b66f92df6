#include "framework/json/TeskJson.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

struct IntCase {
    const char* json;
    int32_t defVal;
    int32_t expected;
};

class GetIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(GetIntTest, FollowsGetterRule) {
    const IntCase& c = GetParam();
    EXPECT_EQ(TeskJson::GetInt(TeskJson::Parse(c.json), "a", c.defVal), c.expected) << c.json;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetIntTest,
    ::testing::Values(IntCase{R"({"a":"7"})", 5, 7}, IntCase{R"({"a":7})", 5, 7}, IntCase{R"({})", 5, 5},
                      IntCase{R"({"a":null})", 5, 5}, IntCase{R"({"a":"x"})", 5, 0},
                      IntCase{R"({"a":" -12 "})", 5, -12}, IntCase{R"({"a":"+3"})", 5, 3},
                      IntCase{R"({"a":"1.5"})", 5, 0}, IntCase{R"({"a":1.5})", 5, 0},
                      IntCase{R"({"a":7.0})", 5, 7}, IntCase{R"({"a":true})", 5, 0},
                      IntCase{R"({"a":""})", 5, 0}, IntCase{R"({"a":"2147483647"})", 5, 2147483647},
                      IntCase{R"({"a":"-2147483648"})", 5, std::numeric_limits<int32_t>::min()},
                      IntCase{R"({"a":2147483648})", 5, 0}, IntCase{R"({"a":"1 2"})", 5, 0},
                      IntCase{R"({"a":"--1"})", 5, 0}, IntCase{R"({"a":[1]})", 5, 0},
                      IntCase{R"({"b":1})", 5, 5}, IntCase{R"([1,2])", 5, 5}, IntCase{R"("a")", 5, 5}),
    LabelledBy([](const IntCase& c) { return std::string(c.json); }));

TEST(TeskJsonGetters, StringIsTheTextForm) {
    const JsonNode node = TeskJson::Parse(
        R"({"n":12,"neg":-3,"u":18446744073709551615,"f":1.25,"t":true,"s":"hi","z":null,"o":{"k":[1,"x"]}})");
    EXPECT_EQ(TeskJson::GetString(node, "n", ""), "12");
    EXPECT_EQ(TeskJson::GetString(node, "neg", ""), "-3");
    EXPECT_EQ(TeskJson::GetString(node, "u", ""), "18446744073709551615");
    EXPECT_EQ(TeskJson::GetString(node, "f", ""), "1.25");
    EXPECT_EQ(TeskJson::GetString(node, "t", ""), "true");
    EXPECT_EQ(TeskJson::GetString(node, "s", ""), "hi");
    EXPECT_EQ(TeskJson::GetString(node, "z", "def"), "def");
    EXPECT_EQ(TeskJson::GetString(node, "missing", "def"), "def");
    EXPECT_EQ(TeskJson::GetString(node, "o", ""), R"({"k":[1,"x"]})");
}

TEST(TeskJsonGetters, UIntRefusesNegativeAndOverflow) {
    const JsonNode node = TeskJson::Parse(R"({"max":4294967295,"neg":-1,"big":"4294967296","mz":"-0"})");
    EXPECT_EQ(TeskJson::GetUInt(node, "max", 9), 4294967295u);
    EXPECT_EQ(TeskJson::GetUInt(node, "neg", 9), 0u);
    EXPECT_EQ(TeskJson::GetUInt(node, "big", 9), 0u);
    EXPECT_EQ(TeskJson::GetUInt(node, "mz", 9), 0u);
    EXPECT_EQ(TeskJson::GetUInt(node, "none", 9), 9u);
}

TEST(TeskJsonGetters, LongKeepsSixtyFourBitsExact) {
    JsonNode node = JsonNode::object();
    node["max"] = std::numeric_limits<int64_t>::max();
    node["min"] = std::numeric_limits<int64_t>::min();
    node["tick"] = int64_t{637134336000000001};
    const JsonNode back = TeskJson::Parse(TeskJson::ToText(node));
    EXPECT_EQ(TeskJson::GetLong(back, "max", 1), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(TeskJson::GetLong(back, "min", 1), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TeskJson::GetLong(back, "tick", 1), 637134336000000001);
    EXPECT_EQ(TeskJson::GetLong(TeskJson::Parse(R"({"a":"9223372036854775808"})"), "a", 1), 0);
    EXPECT_EQ(TeskJson::GetLong(TeskJson::Parse(R"({"a":"x"})"), "a", 1), 0);
    EXPECT_EQ(TeskJson::GetLong(TeskJson::Parse(R"({})"), "a", 1), 1);
}

TEST(TeskJsonGetters, FloatingPointUsesDotWhateverTheLocale) {
    const JsonNode node = TeskJson::Parse(R"({"f":"2.5","e":"1e3","c":"2,5","n":0.1,"i":3,"w":" -0.5 "})");
    EXPECT_FLOAT_EQ(TeskJson::GetFloat(node, "f", 9.0f), 2.5f);
    EXPECT_DOUBLE_EQ(TeskJson::GetDouble(node, "e", 9.0), 1000.0);
    EXPECT_DOUBLE_EQ(TeskJson::GetDouble(node, "c", 9.0), 0.0);
    EXPECT_DOUBLE_EQ(TeskJson::GetDouble(node, "n", 9.0), 0.1);
    EXPECT_FLOAT_EQ(TeskJson::GetFloat(node, "n", 9.0f), 0.1f);
    EXPECT_DOUBLE_EQ(TeskJson::GetDouble(node, "i", 9.0), 3.0);
    EXPECT_DOUBLE_EQ(TeskJson::GetDouble(node, "w", 9.0), -0.5);
    EXPECT_DOUBLE_EQ(TeskJson::GetDouble(node, "none", 9.0), 9.0);
    EXPECT_FLOAT_EQ(TeskJson::GetFloat(node, "none", 9.0f), 9.0f);
}

TEST(TeskJsonGetters, FloatNodeKeepsItsShortForm) {
    JsonNode node = JsonNode::object();
    node["f"] = TeskJson::FromFloat(0.1f);
    node["g"] = TeskJson::FromFloat(-3.0f);
    EXPECT_EQ(TeskJson::ToText(node), R"({"f":0.1,"g":-3.0})");
    EXPECT_EQ(TeskJson::GetFloat(TeskJson::Parse(TeskJson::ToText(node)), "f"), 0.1f);
}

TEST(TeskJsonBoolInt, SavesTextAndReadsBack) {
    JsonNode node;
    TeskJson::SaveBoolInt(node, "on", true);
    TeskJson::SaveBoolInt(node, "off", false);
    EXPECT_EQ(TeskJson::ToText(node), R"({"on":"1","off":"0"})");
    EXPECT_TRUE(TeskJson::GetBoolInt(node, "on"));
    EXPECT_FALSE(TeskJson::GetBoolInt(node, "off"));
    EXPECT_FALSE(TeskJson::GetBoolInt(node, "missing"));

    const JsonNode other = TeskJson::Parse(R"({"n":2,"neg":"-1","t":true,"x":"yes"})");
    EXPECT_TRUE(TeskJson::GetBoolInt(other, "n"));
    EXPECT_TRUE(TeskJson::GetBoolInt(other, "neg"));
    EXPECT_FALSE(TeskJson::GetBoolInt(other, "t"));
    EXPECT_FALSE(TeskJson::GetBoolInt(other, "x"));
}

TEST(TeskJsonGetIfFound, OnlyPresentAndParsableIsFound) {
    const JsonNode node = TeskJson::Parse(R"({"a":"42","b":"x","c":null})");
    int32_t val = -1;
    EXPECT_TRUE(TeskJson::GetIfFound(node, "a", val));
    EXPECT_EQ(val, 42);
    val = -1;
    EXPECT_FALSE(TeskJson::GetIfFound(node, "b", val));
    EXPECT_EQ(val, 0);
    val = -1;
    EXPECT_FALSE(TeskJson::GetIfFound(node, "c", val));
    EXPECT_EQ(val, 0);
    val = -1;
    EXPECT_FALSE(TeskJson::GetIfFound(node, "d", val));
    EXPECT_EQ(val, 0);
}

TEST(TeskJsonParse, KeepsMemberOrder) {
    const JsonNode node = TeskJson::Parse(R"({"z":1,"a":2,"m":3})");
    EXPECT_EQ(TeskJson::ToText(node), R"({"z":1,"a":2,"m":3})");
}

TEST(TeskJsonParse, MalformedTextThrowsOrGivesNone) {
    for (const char* bad : {"", "{", R"({"a":})", "[1,]", "nul", R"({"a":1}x)", "\xff"}) {
        EXPECT_THROW(TeskJson::Parse(bad), JsonNode::parse_error) << bad;
        EXPECT_FALSE(TeskJson::TryParse(bad).has_value()) << bad;
    }
    ASSERT_TRUE(TeskJson::TryParse(R"({"a":1})").has_value());
}

// Numbers beyond a double's range are refused the same way as malformed text,
// not with another exception that the callers' handlers let through.
TEST(TeskJsonParse, NumbersOutOfRangeAreParseErrors) {
    const std::string hugeInteger = "[1" + std::string(400, '0') + "]";
    for (const std::string bad : {"1e999", "-1e999", R"({"a":1e999})", "[0,1E+400]", hugeInteger.c_str()}) {
        EXPECT_THROW(TeskJson::Parse(bad), JsonNode::parse_error) << bad;
        EXPECT_FALSE(TeskJson::TryParse(bad).has_value()) << bad;
    }
    EXPECT_EQ(TeskJson::Parse("1e308").get<double>(), 1e308);
    EXPECT_EQ(TeskJson::Parse("1e-999").get<double>(), 0.0);
}

TEST(TeskJsonParse, RefusesExcessiveNesting) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(TeskJson::Parse(deep), JsonNode::parse_error);
    EXPECT_FALSE(TeskJson::TryParse(deep).has_value());
    // Brackets inside strings do not count.
    const std::string inString = "[\"" + std::string(2000, '[') + "\"]";
    EXPECT_TRUE(TeskJson::TryParse(inString).has_value());
    const std::string fine = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(TeskJson::TryParse(fine).has_value());
}

TEST(TeskJsonText, InvalidUtf8IsReplacedNotThrown) {
    JsonNode node = JsonNode::object();
    node["s"] = std::string(
        "a\xff"
        "b");
    EXPECT_EQ(TeskJson::ToText(node),
              "{\"s\":\"a\xEF\xBF\xBD"
              "b\"}");
}

class TeskJsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("tesk_json_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::filesystem::path _dir;
};

TEST_F(TeskJsonFileTest, MissingFileIsNoData) {
    EXPECT_FALSE(TeskJson::ParseFromFile(_dir / "none.json").has_value());
}

TEST_F(TeskJsonFileTest, SaveThenParseRoundTrips) {
    const auto path = _dir / "AppConfig.json";
    TeskJson::SaveToFile(path, R"({"name":"ไทย","n":1})");
    TeskJson::SaveToFile(path, R"({"name":"หมากรุก","n":2})");
    const auto node = TeskJson::ParseFromFile(path);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(TeskJson::GetString(*node, "name"), "หมากรุก");
    EXPECT_EQ(TeskJson::GetInt(*node, "n"), 2);
    // No temporary files are left next to the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_dir), std::filesystem::directory_iterator()),
              1);
}

TEST_F(TeskJsonFileTest, ParseFailureIsNotSwallowed) {
    const auto path = _dir / "broken.json";
    std::ofstream(path) << "{\"a\":";
    EXPECT_THROW(TeskJson::ParseFromFile(path), JsonNode::parse_error);
}

TEST_F(TeskJsonFileTest, ReadFailureIsNotSwallowed) {
    // A directory exists but cannot be read as a file.
    EXPECT_THROW(TeskJson::ParseFromFile(_dir), std::system_error);
}

TEST_F(TeskJsonFileTest, ParsesFileWithByteOrderMark) {
    const auto path = _dir / "bom.json";
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF{\"a\":3}";
    const auto node = TeskJson::ParseFromFile(path);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(TeskJson::GetInt(*node, "a"), 3);
}

TEST_F(TeskJsonFileTest, SaveIntoMissingFolderThrowsAndKeepsNothing) {
    EXPECT_THROW(TeskJson::SaveToFile(_dir / "no" / "such.json", "{}"), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(_dir / "no"));
}

}  // namespace
