/*
 * Checks how log settings are read from JSON and written back. Text goes through the parser and
 * then CreateFromJson, and the results are compared member by member or as whole values.
 */
#include "framework/log/TeskLogInfo.h"
#include "framework/json/TeskJson.h"

#include <gtest/gtest.h>

namespace {

TeskLogInfo FromText(const std::string& json) {
    return TeskLogInfo::CreateFromJson(TeskJson::Parse(json));
}

TEST(TeskLogInfoTest, ReadsEveryMember) {
    const auto info = FromText(R"({"dirPath":"Logs","logFlag":24,"isAppend":1,"newFileIntv":86400000})");
    EXPECT_EQ(info.dirPath, "Logs");
    EXPECT_EQ(info.logFlag, 24);
    EXPECT_TRUE(info.isAppend);
    EXPECT_EQ(info.newFileIntv, 86'400'000);
}

TEST(TeskLogInfoTest, MissingMembersAndOtherNodesGiveTheDefaults) {
    // Only the first text is an object without members; null, an array and a number are not
    // objects at all, and a null member counts as a missing one.
    for (const char* json : {"{}", "null", "[1,2]", "7", R"({"logFlag":null})"}) {
        EXPECT_EQ(FromText(json), TeskLogInfo()) << json;
    }
}

TEST(TeskLogInfoTest, ValuesAreReadThroughTheirText) {
    // The number 5 becomes the text "5", the text "16" the number 16, and "soon", which is no
    // number, gives 0.
    const auto info = FromText(R"({"dirPath":5,"logFlag":"16","isAppend":"0","newFileIntv":"soon"})");
    EXPECT_EQ(info.dirPath, "5");
    EXPECT_EQ(info.logFlag, 16);
    EXPECT_FALSE(info.isAppend);
    EXPECT_EQ(info.newFileIntv, 0);
}

TEST(TeskLogInfoTest, ToJsonWritesTheFourMembersAndRoundTrips) {
    TeskLogInfo info;
    info.dirPath = "a/b/";
    info.logFlag = -1;
    info.isAppend = true;
    info.newFileIntv = 3'600'000;
    EXPECT_EQ(info.ToJson().dump(), R"({"dirPath":"a/b/","logFlag":-1,"isAppend":1,"newFileIntv":3600000})");
    EXPECT_EQ(TeskLogInfo::CreateFromJson(info.ToJson()), info);
    EXPECT_EQ(TeskLogInfo().ToJson().dump(), R"({"dirPath":"","logFlag":0,"isAppend":0,"newFileIntv":0})");
}

}  // namespace
