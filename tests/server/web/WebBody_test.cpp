/*
 * Checks which texts WebBody accepts as a request body and when its typed getters return a value
 * or nothing.
 */
#include <gtest/gtest.h>

#include "server/web/WebBody.h"

namespace {

TEST(WebBodyTest, OnlyJsonObjectsAreBodies) {
    for (const char* bad :
         {"", "email=a", "[1,2]", "\"text\"", "12", "{\"a\":", "{\"a\":\"\xff\"}", "null"}) {
        EXPECT_FALSE(WebBody::Read(bad)) << bad;
    }
    EXPECT_TRUE(WebBody::Read("{}"));
    EXPECT_TRUE(WebBody::Read(" {\"a\":1} "));
}

TEST(WebBodyTest, DeeplyNestedInputIsRefusedNotFollowed) {
    // The brackets are balanced, so it is the depth of 100000 that gets this refused, not a syntax
    // error.
    std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(WebBody::Read(deep));
}

TEST(WebBodyTest, MembersOfTheWrongTypeCountAsMissing) {
    auto body = WebBody::Read(R"({"email":5,"pw":null,"userId":"7","gkey":["x"],"n":1.5,"ok":"yes"})");
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->Text("email", 64));
    EXPECT_FALSE(body->Text("pw", 64));
    EXPECT_FALSE(body->Number("userId", 0, 100));
    EXPECT_FALSE(body->Text("gkey", 64));
    EXPECT_FALSE(body->Number("n", 0, 100));
    EXPECT_FALSE(body->Text("absent", 64));
    EXPECT_EQ(body->Text("ok", 64), "yes");
}

TEST(WebBodyTest, LengthsCountCharactersNotBytes) {
    auto body = WebBody::Read(R"({"thai":"กขคง","ascii":"abcd"})");
    ASSERT_TRUE(body);
    // Each of these letters takes three bytes in UTF-8, so a limit of 4 fits the text only if
    // characters are counted, not its 12 bytes. Text takes a maximum; FixedText wants the exact
    // length.
    EXPECT_EQ(body->Text("thai", 4), "กขคง");
    EXPECT_FALSE(body->Text("thai", 3));
    EXPECT_TRUE(body->FixedText("ascii", 4));
    EXPECT_FALSE(body->FixedText("ascii", 5));
    EXPECT_FALSE(body->FixedText("ascii", 3));
}

TEST(WebBodyTest, NumbersOutsideTheirRangeAreRefused) {
    // b is exactly INT32_MAX and c is one more. e is the largest unsigned 64-bit value, above
    // INT64_MAX, and must be refused, not wrapped to a negative number.
    auto body = WebBody::Read(R"({"a":0,"b":2147483647,"c":2147483648,"d":-1,"e":18446744073709551615})");
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->Number("a", 1, INT32_MAX));
    EXPECT_EQ(body->Number("b", 1, INT32_MAX), INT32_MAX);
    EXPECT_FALSE(body->Number("c", 1, INT32_MAX));
    EXPECT_FALSE(body->Number("d", 0, 10));
    EXPECT_FALSE(body->Number("e", 0, INT64_MAX));
}

}  // namespace
