// The readers of client requests read good payloads and refuse bad ones
// without throwing.
#include <functional>

#include <gtest/gtest.h>

#include "framework/encoding/TeskByteList.h"
#include "server/master/protocol/MasterRequests.h"

namespace {

using Bytes = ByteArray;

// Goes through TeskByteList, so the text gets the same length prefix that the readers expect.
Bytes Str(const std::string& text) {
    TeskByteList list;
    list.Write(text);
    return list.GetBytes();
}

// Joins the parts with nothing in between, so a payload is written field by field in the order it
// is read.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes U32(uint32_t value) {
    TeskByteList list;
    list.Write(value);
    return list.GetBytes();
}

Bytes U8(uint8_t value) {
    // The braces make one byte with this value; parentheses would make that many zero bytes.
    return Bytes{value};
}

TEST(MasterRequests, ReadGoodPayloads) {
    auto app = MasterRequests::ReadAppConnect(Str(R"({"version":"1.1.10","type":2})"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->version, "1.1.10");
    EXPECT_EQ(app->clientType, 2);

    // The user id comes first and the key after it. The malformed logins below cut this same
    // layout short at different points.
    auto login = MasterRequests::ReadLogin(Concat({U32(77), Str("key")}));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->userId, 77u);
    EXPECT_EQ(login->gkey, "key");

    // The name is not ASCII, so this also checks that UTF-8 text comes through the string field
    // and the JSON unchanged.
    auto use = MasterRequests::ReadUseItem(Concat({U32(102), Str(R"({"name":"สมชาย"})")}));
    ASSERT_TRUE(use);
    EXPECT_EQ(use->itemId, 102u);
    EXPECT_EQ(use->data["name"], "สมชาย");

    // The action is a four-byte number. For action 1 the two ad bytes must follow it, while action
    // 0 is complete without them.
    auto action = MasterRequests::ReadPlayerAction(Concat({Bytes{1, 0, 0, 0}, U8(3), U8(5)}));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->adType, 3);
    EXPECT_EQ(action->adId, 5);
    EXPECT_TRUE(MasterRequests::ReadPlayerAction(Bytes{0, 0, 0, 0}));  // no ad fields for other actions

    // The fields are a kind byte, the text and a JSON detail.
    auto report = MasterRequests::ReadReport(Concat({U8(1), Str("board froze"), Str(R"({"lastGame":{}})")}));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->text, "board froze");

    // Bytes after the last field are ignored.
    EXPECT_TRUE(MasterRequests::ReadIdRequest(Concat({U32(5), Bytes{9, 9}})));
}

TEST(MasterRequests, MalformedPayloadsAreRefused) {
    using Reader = std::function<bool(std::span<const uint8_t>)>;
    // The readers return optionals of different types. This wraps each in a function that tells
    // only whether a value came back, so that all fit into one table.
    auto of = [](auto read) -> Reader {
        return [read](std::span<const uint8_t> p) { return read(p).has_value(); };
    };
    // As a little-endian int32 the length is 2147483647, with a single byte behind it. A reader
    // has to compare the length with the bytes left before using it.
    const Bytes hugeLength{0xff, 0xff, 0xff, 0x7f, 'a'};
    // All bits set is -1 as a signed length, which a check against the upper end alone would let
    // through.
    const Bytes negativeLength{0xff, 0xff, 0xff, 0xff};
    struct Case {
        const char* what;
        Reader read;
        Bytes payload;
    } cases[] = {
        {"app connect: empty", of(MasterRequests::ReadAppConnect), {}},
        {"app connect: bad JSON", of(MasterRequests::ReadAppConnect), Str("{\"version\":")},
        {"app connect: JSON array", of(MasterRequests::ReadAppConnect), Str("[1]")},
        {"app connect: length past the end", of(MasterRequests::ReadAppConnect), hugeLength},
        {"login: truncated id", of(MasterRequests::ReadLogin), Bytes{1, 2}},
        {"login: no key", of(MasterRequests::ReadLogin), U32(3)},
        {"login: negative key length", of(MasterRequests::ReadLogin), Concat({U32(3), negativeLength})},
        {"set name: empty", of(MasterRequests::ReadSetName), {}},
        {"set name: length past the end", of(MasterRequests::ReadSetName), hugeLength},
        {"id request: three bytes", of(MasterRequests::ReadIdRequest), Bytes{1, 2, 3}},
        {"use item: no data", of(MasterRequests::ReadUseItem), U32(101)},
        {"use item: data not an object", of(MasterRequests::ReadUseItem), Concat({U32(101), Str("\"x\"")})},
        {"player action: ad fields missing", of(MasterRequests::ReadPlayerAction), Bytes{1, 0, 0, 0, 3}},
        {"report: no detail", of(MasterRequests::ReadReport), Concat({U8(1), Str("t")})},
        {"report: bad detail", of(MasterRequests::ReadReport), Concat({U8(1), Str("t"), Str("{")})},
        {"play error: nothing after the kind", of(MasterRequests::ReadPlayError), U8(1)},
        {"active status: empty", of(MasterRequests::ReadActiveStatus), {}},
    };
    // Every case names itself in the failure text, and the EXPECT checks let the remaining cases
    // run after a failure.
    for (const auto& c : cases) {
        // Starts as true so that a reader that throws, and thus never assigns it, fails the second
        // check as well as the first.
        bool read = true;
        EXPECT_NO_THROW(read = c.read(c.payload)) << c.what;
        EXPECT_FALSE(read) << c.what;
    }
}

}  // namespace
