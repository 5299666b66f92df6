#include "framework/json/TeskJsonSerial.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/json/TeskJsonContext.h"
#include "framework/json/TeskJsonSerialLists.h"

namespace {

using NameDic = std::map<uint32_t, std::string>;

// A record that keeps only entries with a positive id and, when given a name
// dictionary, resolves its name through it.
class Piece : public TeskJsonSerial {
public:
    Piece() = default;
    Piece(uint32_t id, std::string name) : _id(id), _name(std::move(name)) {}

    uint32_t GetId() const override { return _id; }
    JsonNode ToJson() const override {
        JsonNode node = JsonNode::object();
        node["id"] = _id;
        node["name"] = _name;
        return node;
    }
    bool FromJson(const JsonNode& node, const TeskJsonContext* additional) override {
        _id = TeskJson::GetUInt(node, "id", 0);
        _name = TeskJson::GetString(node, "name", "");
        if (const NameDic* names = TeskJsonContext::Get<NameDic>(additional)) {
            const auto it = names->find(_id);
            if (it != names->end()) _name = it->second;
        }
        return _id > 0;
    }

    const std::string& Name() const { return _name; }

private:
    uint32_t _id = 0;
    std::string _name;
};

class NoIdRecord : public TeskJsonSerial {
public:
    JsonNode ToJson() const override { return "x"; }
    bool FromJson(const JsonNode&, const TeskJsonContext*) override { return true; }
};

const char* const kPieces = R"([{"id":1,"name":"khon"},{"id":0,"name":"bad"},"junk",{"id":2,"name":"met"}])";

TEST(TeskJsonSerialList, ReadsOnlyAcceptedRecordsInOrder) {
    std::vector<Piece> pieces{Piece(9, "stale")};
    TeskJsonSerial::JsonToList(TeskJson::Parse(kPieces), nullptr, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].GetId(), 1u);
    EXPECT_EQ(pieces[1].Name(), "met");
    EXPECT_EQ(TeskJson::ToText(TeskJsonSerial::ListToJson(pieces)),
              R"([{"id":1,"name":"khon"},{"id":2,"name":"met"}])");
}

TEST(TeskJsonSerialList, NotAnArrayLeavesTheListEmpty) {
    for (const char* json : {R"({"id":1})", "3", "null"}) {
        std::vector<Piece> pieces{Piece(9, "stale")};
        TeskJsonSerial::JsonToList(TeskJson::Parse(json), nullptr, pieces);
        EXPECT_TRUE(pieces.empty()) << json;
    }
}

TEST(TeskJsonSerialList, WorksWithSmartPointers) {
    std::vector<std::shared_ptr<Piece>> shared;
    TeskJsonSerial::JsonToList(TeskJson::Parse(kPieces), nullptr, shared);
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[1]->Name(), "met");

    std::vector<std::unique_ptr<Piece>> unique;
    TeskJsonSerial::JsonToList(TeskJson::Parse(kPieces), nullptr, unique);
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_EQ(unique[0]->Name(), "khon");

    std::vector<const Piece*> raw{unique[1].get(), nullptr, unique[0].get()};
    EXPECT_EQ(TeskJson::ToText(TeskJsonSerial::ListToJson(raw)),
              R"([{"id":2,"name":"met"},{"id":1,"name":"khon"}])");
}

TEST(TeskJsonSerialList, ContextResolvesReferences) {
    const NameDic names{{2, "ma"}};
    const TeskJsonRef<NameDic> context(names);
    std::vector<Piece> pieces;
    TeskJsonSerial::JsonToList(TeskJson::Parse(kPieces), &context, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Name(), "khon");
    EXPECT_EQ(pieces[1].Name(), "ma");

    // A context of another type is not mistaken for the dictionary.
    const int unrelated = 5;
    const TeskJsonRef<int> other(unrelated);
    EXPECT_EQ(TeskJsonContext::Get<NameDic>(&other), nullptr);
    EXPECT_EQ(TeskJsonContext::Get<NameDic>(nullptr), nullptr);
}

TEST(TeskJsonSerialDic, LaterRecordWithSameIdReplacesEarlier) {
    std::map<uint32_t, Piece> dic{{7, Piece(7, "stale")}};
    TeskJsonSerial::JsonToDic(
        TeskJson::Parse(R"([{"id":3,"name":"first"},{"id":1,"name":"x"},{"id":3,"name":"second"}])"), nullptr,
        dic);
    ASSERT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic.at(3).Name(), "second");
    EXPECT_EQ(dic.count(7), 0u);
    EXPECT_EQ(TeskJson::ToText(TeskJsonSerial::DicToJson(dic)),
              R"([{"id":1,"name":"x"},{"id":3,"name":"second"}])");
}

TEST(TeskJsonSerialDic, NotAnArrayLeavesTheDictionaryEmpty) {
    std::unordered_map<uint32_t, std::shared_ptr<Piece>> dic{{7, std::make_shared<Piece>(7, "stale")}};
    TeskJsonSerial::JsonToDic(TeskJson::Parse(R"({"id":1})"), nullptr, dic);
    EXPECT_TRUE(dic.empty());
}

TEST(TeskJsonSerialDic, RecordsWithoutIdShareKeyZero) {
    std::map<uint32_t, NoIdRecord> dic;
    TeskJsonSerial::JsonToDic(TeskJson::Parse("[1,2,3]"), nullptr, dic);
    ASSERT_EQ(dic.size(), 1u);
    EXPECT_EQ(dic.begin()->first, 0u);
}

}  // namespace
