// Writes the seed corpora of the fuzz targets with the project's own writers:
//   make_fuzz_seeds <fuzz folder>   (fuzz/corpus/<target>/ is replaced)
// Every seed is something the program itself writes or reads in normal use:
// encoded records, saved games, frames and datagrams as the transports cut
// them, the packaged language tables, a preference file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "data/items/ChaItem.h"
#include "data/items/Obtain.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientChaRelation.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/EndGameData.h"
#include "data/player/FindInfo.h"
#include "data/player/PlaySettingsData.h"
#include "data/player/PlayerSelection.h"
#include "data/player/RequestRoomInfo.h"
#include "data/player/RoomSettings.h"
#include "data/player/SettingsData.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/quests/Condition.h"
#include "data/quests/Skill.h"
#include "data/units/ChaEffect.h"
#include "data/units/Currency.h"
#include "data/units/Interval.h"
#include "data/units/SubEffect.h"
#include "data/units/Unit.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskPref.h"
#include "net/frame/FrameStream.h"
#include "net/tcp/Websockets.h"
#include "net/udp/BaseUDP.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessRandom.h"
#include "server/idp/IdpSimulator.h"
#include "support/FuzzCatalogue.h"
#include "support/FuzzSigningKey.h"
#include "support/RecordSelectors.h"
#include "support/UdpPackets.h"
#include "tests/samples/RecordSamples.h"

using namespace TeskVorn::Networking;
using fuzzsupport::BinaryRecord;
using fuzzsupport::FuzzCatalogue;
using fuzzsupport::JsonRecord;

namespace {

// Owns the seed folder of one fuzz target, corpus/<target> under the root. The Add overloads all
// end in the byte version, which writes one file per name; the ones with a selector first put a
// single byte in front of the body, from which the target picks what to do with the rest.
class Corpus {
public:
    // Empties the folder before use, so a seed that is no longer added disappears from the corpus.
    // Whatever must survive from the last run has to be read before the Corpus is constructed, as
    // WebBodies does with its tokens. A filesystem error throws and reaches main.
    Corpus(const std::filesystem::path& root, const std::string& target) : _dir(root / "corpus" / target) {
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    // A name used twice keeps only the bytes added last, because the file is truncated at opening.
    void Add(const std::string& name, std::span<const uint8_t> bytes) {
        std::ofstream out(_dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open also leaves the stream in a failed state and turns the write into a no-op,
        // so this one test after the write covers both.
        if (!out) throw std::runtime_error("cannot write " + (_dir / name).string());
    }
    void Add(const std::string& name, std::string_view text) {
        Add(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    // The selector may be an enum or a plain number, but it is stored in one byte, so its value
    // has to stay below 256. Add("request", uint8_t{0}, body) writes a 0 and then the body.
    template <class Selector>
    void Add(const std::string& name, Selector selector, std::span<const uint8_t> body) {
        ByteArray bytes{static_cast<uint8_t>(selector)};
        bytes.insert(bytes.end(), body.begin(), body.end());
        Add(name, std::span<const uint8_t>(bytes));
    }
    template <class Selector>
    void Add(const std::string& name, Selector selector, std::string_view text) {
        Add(name, selector, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

private:
    std::filesystem::path _dir;
};

// Puts the parts end to end with no separator or length between them, so a reader can tell them
// apart only by what the parts themselves encode.
ByteArray Join(std::initializer_list<ByteArray> parts) {
    ByteArray all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A literal's bytes, NUL bytes included.
template <size_t N>
std::string Raw(const char (&literal)[N]) {
    // N counts the NUL that closes the literal, hence N - 1. Building the string from the bare
    // pointer would stop at the first NUL: the script in GameJson starts with one and would come
    // out empty instead of 13 bytes long.
    return std::string(literal, N - 1);
}

// Returns the file's exact bytes; binary mode keeps line ends from being translated on platforms
// that do so. A file that cannot be opened throws, while an empty one gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// --- Player data records ---------------------------------------------------

// The shared samples, with texts beyond ASCII where a record carries text.
ClientRoomChaInfo ThaiViewer() {
    // A changed copy of the shared sample. The name is 5 code points but 15 bytes in UTF-8, so a
    // length counted in characters and one counted in bytes differ here.
    ClientRoomChaInfo viewer = recordsamples::ViewerWithStats();
    viewer._name = "ผู้ชม";
    return viewer;
}

// The room name mixes three-byte and one-byte characters: 4 Thai code points, a space and a digit
// make 14 bytes.
ClientRoomInfo ThaiRoom() {
    ClientRoomInfo room = recordsamples::Room();
    room._roomName = "ห้อง 1";
    return room;
}

// Each seed is the selector of a record type followed by that record's own binary form. Several
// seeds may share a selector, to show the same reader different fillings of the record.
void BinaryRecords(const std::filesystem::path& root) {
    const FuzzCatalogue& c = FuzzCatalogue::Get();
    Corpus corpus(root, "binary_records");
    corpus.Add("unit_date", BinaryRecord::Unit, Unit(UnitType::Date, 638'396'640'000'000'001).ToByteData());
    corpus.Add("unit_number", BinaryRecord::Unit, Unit(UnitType::Number, 3).ToByteData());
    corpus.Add("currency", BinaryRecord::Currency, Currency(100, -1).ToByteData());
    corpus.Add("currency_absent", BinaryRecord::Currency, Currency::ToByteData(nullptr));
    const ChaItem knight(c.items.at(12), Unit(UnitType::Number, 3));
    const ChaItem board(c.items.at(3), Unit(UnitType::Permanent, 0));
    corpus.Add("chaitem", BinaryRecord::ChaItem, knight.ToByteData());
    corpus.Add("chaitem_dic", BinaryRecord::ChaItemDic,
               ChaItem::DicToByteData(ChaItemDic{{12, knight}, {3, board}}));
    corpus.Add("chastats", BinaryRecord::ChaStats, recordsamples::Stats().ToByteData());
    corpus.Add("findinfo", BinaryRecord::FindInfo, recordsamples::Find().ToByteData());
    corpus.Add("roomsettings", BinaryRecord::RoomSettings, recordsamples::Settings().ToByteData());
    // Three fillings of one record type follow: the full sample with its find info and settings
    // swapped for the shared samples, the full sample untouched, and a default-constructed
    // request.
    RequestRoomInfo request = recordsamples::FullRequest();
    request._findInfo = recordsamples::Find();
    request._settings = recordsamples::Settings();
    corpus.Add("requestroominfo", BinaryRecord::RequestRoomInfo, request.ToByteData());
    corpus.Add("requestroominfo_full", BinaryRecord::RequestRoomInfo,
               recordsamples::FullRequest().ToByteData());
    corpus.Add("requestroominfo_empty", BinaryRecord::RequestRoomInfo, RequestRoomInfo().ToByteData());
    corpus.Add("seat", BinaryRecord::ClientRoomChaInfo, recordsamples::Seat().ToByteData());
    corpus.Add("seat_stats", BinaryRecord::ClientRoomChaInfo, ThaiViewer().ToByteData());
    const std::vector<ClientRoomChaInfo> seats{recordsamples::Seat(), ThaiViewer()};
    corpus.Add("seat_list", BinaryRecord::ClientRoomChaInfoList, ClientRoomChaInfo::ListToByteData(seats));
    corpus.Add("seat_dic", BinaryRecord::ClientRoomChaInfoDic,
               ClientRoomChaInfo::DicToByteData(ClientRoomChaInfoDic{{9, seats[0]}, {7, seats[1]}}));
    corpus.Add("room", BinaryRecord::ClientRoomInfo, ThaiRoom().ToByteData());
    // A filled room is followed by a default one, so the list reader has to find the start of the
    // second element after texts of varying length.
    corpus.Add("room_list", BinaryRecord::ClientRoomInfoList,
               ClientRoomInfo::ListToByteData({ThaiRoom(), ClientRoomInfo()}));
    corpus.Add("endgame", BinaryRecord::EndGameData, recordsamples::EndGame().ToByteData());
}

// The same scheme as BinaryRecords with JSON text as the body. The records pass through ToJson and
// TeskJson::ToText, so the seeds have the form the program's writers give them.
void JsonRecords(const std::filesystem::path& root) {
    const FuzzCatalogue& c = FuzzCatalogue::Get();
    Corpus corpus(root, "json_records");
    const auto text = [](const JsonNode& node) { return TeskJson::ToText(node); };
    const auto parse = [](std::string_view json) { return TeskJson::Parse(json); };
    // The last digit matters: the tick lies above 2^53, where a double can no longer hold each
    // integer. Neighbouring doubles are 128 apart at this size, so a reader that went through a
    // double would turn the final 1 into 0.
    corpus.Add("unit", JsonRecord::Unit, text(Unit(UnitType::Date, 638'396'640'000'000'001).ToJson()));
    corpus.Add("currency", JsonRecord::Currency, text(Currency(5, 7).ToJson()));
    // The literal only builds the object. What is stored is the output of ToJson, so the seed
    // follows the writer if its field order or its handling of defaults changes.
    const ChaEffect effect = ChaEffect::CreateFromJson(parse(
        R"({"id":1001,"src":1,"unit":{"type":4,"val":638397504000000000},"subEffs":[{"id":0,"val":3},{"id":5,"val":-1}]})"));
    corpus.Add("chaeffect", JsonRecord::ChaEffect, text(effect.ToJson()));
    corpus.Add("chaeffect_list", JsonRecord::ChaEffectCollections,
               text(ChaEffect::ListToJson({effect, effect})));
    corpus.Add("subeffect", JsonRecord::SubEffect,
               text(SubEffect::CreateFromJson(parse(R"({"id":5,"val":-1})")).ToJson()));
    corpus.Add("interval", JsonRecord::Interval, text(Interval{IntervalType::Day, 30}.ToJson()));
    // The id is part of the name, so the items do not overwrite one another: item 12 becomes
    // item_12.
    for (const auto& [id, item] : c.items)
        corpus.Add("item_" + std::to_string(id), JsonRecord::ItemByType, text(item->ToJson()));
    corpus.Add("item_catalogue", JsonRecord::ItemCatalogue, text(ItemBase::DicToJson(c.items)));
    for (const auto& [id, offer] : c.shop)
        corpus.Add("shopitem", JsonRecord::ShopItem, text(offer->ToJson()));
    corpus.Add("shop_catalogue", JsonRecord::ShopCatalogue, text(ShopItem::DicToJson(c.shop)));
    const ChaItem knight(c.items.at(12), Unit(UnitType::Number, 3));
    corpus.Add("chaitem", JsonRecord::ChaItem, text(knight.ToJson()));
    corpus.Add("chaitem_dic", JsonRecord::ChaItem, text(ChaItem::DicToJson(ChaItemDic{{12, knight}})));
    // The adjacent raw literals are joined into one JSON text before parsing. This reader also
    // needs the item catalogue and a clock, both taken from the fuzz catalogue.
    const Obtain obtain = Obtain::CreateFromJson(
        parse(R"({"effects":[{"id":1001,"src":1,"unit":{"type":4,"val":638397504000000000}}],)"
              R"("items":[{"id":1,"unit":{"type":7,"val":2592000}}],"ccy":{"coin":500,"gem":0}})"),
        c.items, c.clock);
    corpus.Add("obtain", JsonRecord::Obtain, text(obtain.ToJson()));
    corpus.Add("conditions", JsonRecord::Condition,
               text(Condition::ListToJson({Condition(1, 3), Condition(2, 0)})));
    corpus.Add("quest_catalogue", JsonRecord::Quest, text(Quest::DicToJson(c.quests)));
    for (const auto& [id, quest] : c.quests) {
        corpus.Add("quest", JsonRecord::Quest, text(quest->ToJson()));
        corpus.Add("chaquest", JsonRecord::ChaQuest, text(ChaQuest::CreateFromQuest(quest).ToJson()));
    }
    for (const auto& [id, levels] : c.skills.skillsDic)
        corpus.Add("skill_levels", JsonRecord::Skill, text(Skill::ListToJson(levels)));
    const auto held = ChaSkill::CreateFromJson(
        parse(R"({"id":1001,"lv":2,"unit":{"type":3,"val":1},"endCdTick":638396640000000001})"), c.skills);
    // The reader may return nothing, for example if the catalogue no longer suits the literal. The
    // seed is then left out without an error.
    if (held) corpus.Add("chaskill", JsonRecord::ChaSkill, text(held->ToJson()));
    corpus.Add("chastats", JsonRecord::ChaStats, text(recordsamples::Stats().ToJson()));
    ClientChaRelation friendOf =
        ClientChaRelation::CreateFromJson(parse(R"({"id":77,"name":"Somchai","relation":3,"status":1})"));
    // The relation is wrapped in an array of one, so the body of this seed is a list and not a
    // bare object.
    corpus.Add("relations", JsonRecord::ClientChaRelation, text(JsonNode::array({friendOf.ToJson()})));
    corpus.Add("findinfo", JsonRecord::FindInfo, text(recordsamples::Find().ToJson()));
    PlayerSelection selection;
    for (const auto& [id, offer] : c.shop) selection.SelectModel(offer);
    corpus.Add("selection", JsonRecord::PlayerSelection, text(selection.ToJson()));
}

// --- Web service -----------------------------------------------------------

// The account request bodies as the client composes them, the ID tokens of
// the sign-in simulator signed with the target's key, and a settings file.
void WebBodies(const std::filesystem::path& root) {
    // Has to name the same folder that Corpus builds from the root and "web_bodies", or no earlier
    // token would be found.
    const std::filesystem::path dir = root / "corpus" / "web_bodies";
    // An ECDSA signature differs at every signing: a token already written
    // that still verifies to the same claims is kept, so that rewriting the
    // seeds changes nothing.
    const Es256Key& key = fuzzsupport::FuzzSigningKey();
    // Old tokens by file name. It stays empty on a first run, and then freshly signed tokens are
    // written.
    std::map<std::string, std::string> oldTokens;
    if (std::filesystem::exists(dir)) {
        // The prefix covers both id_token and id_token_expired. A further token seed needs a name
        // that starts the same way to be kept between runs.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("id_token"))
                oldTokens[entry.path().filename().string()] = ReadText(entry.path());
    }
    // Constructing the corpus deletes the old files, so from here on the earlier tokens exist only
    // in oldTokens.
    Corpus corpus(root, "web_bodies");
    // The brace lists at the calls become one JSON object, each inner pair giving a member's name
    // and value.
    const auto body = [&corpus](const std::string& name, JsonNode node) {
        corpus.Add(name, TeskJson::ToText(node));
    };
    // The parentheses matter: this is 32 times the letter c, whereas braces would make a string of
    // two characters from the same arguments.
    const std::string clientId(32, 'c');
    const std::string deviceId = "device-1";
    body("login", {{"email", "somchai@example.com"}, {"pw", "secret1"}, {"clientId", clientId}});
    body("signup", {{"email", "somchai@example.com"},
                    {"pw", "secret1"},
                    {"captchaCode", "AB12"},
                    {"deviceId", deviceId},
                    {"clientId", clientId}});
    body("guest", {{"captchaCode", "AB12"}, {"deviceId", deviceId}, {"clientId", clientId}});
    body("relogin", {{"clientId", clientId}, {"userId", 42}, {"loginToken", std::string(64, 't')}});
    body("gglogin",
         {{"clientType", 1}, {"idToken", "h.c.s"}, {"deviceId", deviceId}, {"clientId", clientId}});
    body("fblogin", {{"accessToken", "fb-token"}, {"deviceId", deviceId}, {"clientId", clientId}});
    body("access", {{"gkey", std::string(32, 'k')}, {"email", "ผู้เล่น@example.com"}});
    body("resetcode",
         {{"email", "somchai@example.com"}, {"captchaCode", "AB12"}, {"deviceId", deviceId}, {"lang", "th"}});
    body("resetsubmit", {{"email", "somchai@example.com"},
                         {"pw", "secret2"},
                         {"resetCode", "123456"},
                         {"captchaCode", "AB12"}});
    corpus.Add("settings",
               std::string_view(R"({"web":{"threads":4},"isBeta":1,"policyVer":3,)"
                                R"("minClientVersion":"1.1.10","rateLimits":{"accessPerMinute":60},)"
                                R"("google":{"issuer":"https://idp.local","clientId":"cid"},)"
                                R"("facebook":{"appId":"1","appSecret":"s"},"master":{}})"));

    // The clock stands still at a fixed tick, so times derived from it are the same in each run.
    // With the real time the claims of a new token would differ from those of the old one, and no
    // old token could be kept.
    const TeskManualClock clock(TeskDateTime::FromTick(638'396'640'000'000'000));
    // The four strings are the issuer, client id, app id and app secret that the settings seed
    // above also carries. Change them in both places, or the tokens no longer fit those settings.
    const IdpSimulator idp(key, {"https://idp.local", "cid", "1", "s"}, clock);
    const std::string kid = key.KeyId();
    // Signs a fresh token in any case and uses it as the yardstick for the old one. The comparison
    // is between what VerifyJwt returns for the two, since the texts differ in their signatures.
    // If the lifetime or subject passed here is changed, the results differ and the fresh token
    // replaces the old.
    const auto token = [&](const std::string& name, const std::string& sub, int64_t expiresIn) {
        const std::string fresh =
            idp.IssueGoogleToken(sub, sub + "@example.com", "Somchai", "cid", expiresIn);
        const auto old = oldTokens.find(name);
        const bool keep =
            old != oldTokens.end() && key.VerifyJwt(old->second, kid) == key.VerifyJwt(fresh, kid);
        corpus.Add(name, keep ? old->second : fresh);
    };
    token("id_token", "g-1", 3600);
    // A negative lifetime puts the expiry before the clock's fixed time, so this token is already
    // out of date when it is issued.
    token("id_token_expired", "g-2", -3600);
}

// --- Framework -------------------------------------------------------------

void ByteReader(const std::filesystem::path& root) {
    Corpus corpus(root, "byte_reader");
    // Layout: the script, the payload, and last the script's length.
    const auto seed = [&corpus](const std::string& name, ByteArray script, const ByteArray& payload) {
        // The length has to be taken before the payload is appended to the same array. It is kept
        // in one byte, so a script may hold at most 255 operations; for "mixed" the last byte of
        // the seed is 7.
        const auto length = static_cast<uint8_t>(script.size());
        script.insert(script.end(), payload.begin(), payload.end());
        script.push_back(length);
        corpus.Add(name, std::span<const uint8_t>(script));
    };
    // The typed braces choose the Write overload and with it the width of the field: a bare 7
    // would be an int, not a single byte. The order of the writes is the order in which the script
    // meets the fields.
    TeskByteList mixed;
    mixed.Write(uint8_t{7});
    mixed.Write(int32_t{-5});
    mixed.Write(std::string_view("หมากรุก"));
    mixed.Write(int64_t{638'396'640'000'000'000});
    mixed.WriteLenByteArray(ByteArray{1, 2, 3});
    mixed.WriteByteArray(TeskByteFunc::ToByteData(std::vector<int32_t>{1, -2, 3}));
    mixed.Write(2.5);
    seed("mixed", {0, 3, 8, 6, 9, 10, 7}, mixed.GetBytes());
    // The second string is cut off on purpose: the lead byte E0 announces a three-byte character,
    // but only two bytes are there, so the text is not valid UTF-8.
    seed("strings", {8, 8, 19, 16, 13},
         Join({TeskByteFunc::GetUTF8Bytes("a"), TeskByteFunc::GetUTF8Bytes("\xE0\xB8"),
               TeskByteFunc::GetASCIIBytes("ascii")}));
    seed("records", {11, 11, 12, 14}, Join({TeskByteFunc::GetZeroIntBytes(), Currency(1, 2).ToByteData()}));
    seed("uint_list", {17, 18},
         Join({TeskByteFunc::ToByteData(std::vector<uint32_t>{9, 8}),
               TeskByteFunc::GetBytes(TeskVector3{1, 2, 3})}));
}

void JsonHelpers(const std::filesystem::path& root) {
    const FuzzCatalogue& c = FuzzCatalogue::Get();
    Corpus corpus(root, "json_helpers");
    corpus.Add("items", TeskJson::ToText(ItemBase::DicToJson(c.items)));
    corpus.Add("shop", TeskJson::ToText(ShopItem::DicToJson(c.shop)));
    // Values at the edges of the number readers: the largest unsigned 64-bit integer, which does
    // not fit a signed one, a fraction with no exact binary form, 1e300, which is beyond the
    // integer types and float, and a number held as text.
    corpus.Add("numbers",
               TeskJson::ToText(TeskJson::Parse(
                   R"({"i":-5,"u":18446744073709551615,"f":0.1,"e":1e300,"s":"12","b":true,"n":null})")));
    corpus.Add("lang", ReadText(root.parent_path() / "resources/Lang/th.json"));
}

void TextFormat(const std::filesystem::path& root) {
    Corpus corpus(root, "text_format");
    // The language table's own texts, with values behind a NUL byte.
    const auto table = TeskJson::Parse(ReadText(root.parent_path() / "resources/Lang/en.json"));
    // One counter runs through both loops. The format seeds are numbered on from the last language
    // text, so a new text with a placeholder also renames them.
    int n = 0;
    for (const auto& [key, value] : table.items()) {
        // Texts without an opening brace hold no placeholder and are skipped before the counter
        // moves, so the numbers in the names have no gaps.
        const std::string text = TeskJson::TextForm(value);
        if (text.find('{') == std::string::npos) continue;
        std::string seed = text;
        // Appended as a character, because the string literal "\0" would count as empty and add
        // nothing.
        seed += '\0';
        // The literal is split after \x03 because a hex escape takes as many hex digits as follow
        // it: in one piece, the letters a, b and c would be read as part of the escape.
        seed +=
            Raw("\x00\x05\x00\x00\x00\x00\x00\x00\x00\x06\x03"
                "abc\x04\x2a\x00\x00\x00");
        corpus.Add("lang_" + std::to_string(n++), seed);
    }
    // These formats are tried with one common block of value bytes, again behind a NUL. The block
    // goes through Raw because it contains NUL bytes itself.
    for (const char* format :
         {"{0:D2}:{1:D2}", "{0:N0}", "{0:+#;-#;+0}", "{0,5}|{1,-5}|{{x}}", "{0:F2} {1:X}"}) {
        std::string seed = format;
        seed += '\0';
        seed += Raw("\x00\x07\x00\x00\x00\x00\x00\x00\x00\x01\xff\x00\x00\x00\x00\x00\x00\x00");
        corpus.Add("format_" + std::to_string(n++), seed);
    }
}

void LangTable(const std::filesystem::path& root) {
    Corpus corpus(root, "lang_table");
    corpus.Add("en", ReadText(root.parent_path() / "resources/Lang/en.json"));
    corpus.Add("th", ReadText(root.parent_path() / "resources/Lang/th.json"));
}

void PrefStore(const std::filesystem::path& root) {
    Corpus corpus(root, "pref_store");
    // TeskPref is shared by the whole process, so it is pointed at a scratch folder; the records
    // then write there and not to a preference file in use.
    const auto dir = std::filesystem::temp_directory_path() / "thaichess-fuzz-seeds";
    std::filesystem::create_directories(dir);
    TeskPref::Init(dir / "pref.json");
    // Starts from an empty store, so that the seed holds just what the three records below put in.
    TeskPref::Clear();
    SettingsData settings;
    settings._lang = "th";
    settings._bgmVol = 0.25f;
    settings.SaveToPrefs();
    PlaySettingsData play;
    play._channelId = 2;
    play._thinkTimeMinute = 5;
    play._roomPw = "1234";
    play.SaveToPrefs();
    PlayerSelection selection;
    for (const auto& [id, offer] : FuzzCatalogue::Get().shop) selection.SelectModel(offer);
    selection.SaveToPrefs();
    // The records have so far only put their values into the store. This call has to come before
    // the file is read back on the next line.
    TeskPref::Save();
    corpus.Add("pref", ReadText(dir / "pref.json"));
    // TeskPref still points into the removed folder afterwards. Code added after this function
    // needs its own Init before it uses preferences.
    std::filesystem::remove_all(dir);
}

void Templates(const std::filesystem::path& root) {
    Corpus corpus(root, "template");
    // The packaged templates and scene layouts as they are.
    for (const char* folder : {"UI", "Scene"}) {
        // Looks at the folder itself and not at subfolders. The folder name goes into the seed
        // name, so a UI file and a scene file with the same stem, say menu.json, become UI_menu
        // and Scene_menu.
        for (const auto& entry :
             std::filesystem::directory_iterator(root.parent_path() / "resources" / folder)) {
            if (entry.path().extension() != ".json") continue;
            corpus.Add(std::string(folder) + "_" + entry.path().stem().string(), ReadText(entry.path()));
        }
    }
}

// --- Rules -----------------------------------------------------------------

// Games played with random legal moves from the start, saved every few moves.
std::vector<std::pair<std::string, JsonNode>> PlayedGames() {
    // Pairs of seed name and saved game, used by both GameJson and Fen, so a name stands for the
    // same game in the two corpora.
    std::vector<std::pair<std::string, JsonNode>> games;
    // The random seeds are fixed numbers, so that a new run picks its moves from the same starting
    // points.
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        ThaiChessRandom random(seed);
        ThaiChessCtrl ctrl;
        ctrl.Init();
        ctrl.LoadDefault();
        ctrl.StartTurn();
        for (int move = 1; move <= 120 && ctrl._data._end == ThaiChessEnd::None; ++move) {
            if (ctrl._movableDatas.empty()) break;
            // The index is used unchecked, so Range must stay below its upper bound; the empty
            // list was ruled out just before. The move is copied because the list belongs to the
            // controller, which the next calls change.
            const ChessMoveData chosen = ctrl._movableDatas[static_cast<size_t>(
                random.Range(0, static_cast<int32_t>(ctrl._movableDatas.size())))];
            // The order counts: play the move, close the turn, then open the next one. The end
            // state, the side to move and the list of moves are all read after StartTurn. RunOp in
            // the game JSON target uses the same sequence.
            ctrl.MoveChess(chosen);
            ctrl.EndTurn();
            ctrl.StartTurn();
            // Asks for a draw count on behalf of the side now to move, after moves 7, 14, 21 and
            // so on. The result is ignored, so a refusal just leaves the game as it is.
            if (move % 7 == 0 && ctrl._data._end == ThaiChessEnd::None)
                ctrl.StartAllowedDrawCount(ctrl._data._turnPlaySide);
            // Saves at moves 30, 60, 90 and 120 and once more when the game ends. If game 1 ended
            // at move 47, it would give game1_30 and game1_47.
            if (move % 30 == 0 || ctrl._data._end != ThaiChessEnd::None)
                games.emplace_back("game" + std::to_string(seed) + "_" + std::to_string(move), ctrl.Save());
        }
    }
    // The opening position is saved before a turn has been started, unlike the played games.
    ThaiChessCtrl start;
    start.Init();
    start.LoadDefault();
    games.emplace_back("start", start.Save());
    return games;
}

void GameJson(const std::filesystem::path& root, const std::vector<std::pair<std::string, JsonNode>>& games) {
    Corpus corpus(root, "game_json");
    // Moves (0-4, the move index in the upper bits), take-backs (5), counts (6), save and reload (7).
    const std::string script = Raw("\0\x00\x08\x10\x05\x07\x18\x06\x05\x05\x07\x21\x29");
    // The script's first byte is the NUL that the target searches for to split JSON from script.
    // In the rest, op % 8 picks the action and op >> 3 the move: 0x18 plays move 3, and 0x21 (33)
    // is action 1, also a move, with index 4. The target wraps the index to the number of legal
    // moves.
    for (const auto& [name, game] : games) corpus.Add(name, TeskJson::ToText(game) + script);
}

void Fen(const std::filesystem::path& root, const std::vector<std::pair<std::string, JsonNode>>& games) {
    Corpus corpus(root, "fen");
    corpus.Add("start", ThaiChessFen::START_FEN);
    corpus.Add("promoted", std::string_view("s3k3/1n6/8/r3M~3/8/1P6/NP1M4/R2SKR1N b - - 5 40"));
    for (const auto& [name, game] : games) {
        ChessGameData data;
        // Fills the record straight from the saved JSON; no controller is involved and no turn is
        // started.
        data.FromJson(game);
        std::string fen;
        std::string error;
        // A position that cannot be written as FEN gives no seed; this is not treated as an error
        // of the run.
        if (ThaiChessFen::Write(data, fen, error)) corpus.Add(name, fen);
    }
}

// --- Transport -------------------------------------------------------------

ByteArray Frame(VornMsgId id, uint64_t uniqueId, const ByteArray& payload) {
    // The last argument is true here, while UdpReassembly builds its frames with false, so these
    // bytes cannot simply be reused there.
    return FrameStream(id, uniqueId, payload, true).GetFrameBytes();
}

ByteArray Ticks(int64_t ticks) {
    ByteArray bytes(8);
    // Store writes a whole 64-bit value, so the buffer must already have its 8 bytes.
    TeskEndian::Store(bytes.data(), ticks);
    return bytes;
}

void FrameCutting(const std::filesystem::path& root) {
    Corpus corpus(root, "frame_cutting");
    // These two bytes open each seed of this target, ahead of the first frame.
    const ByteArray chunking{0x12, 0x34};
    TeskByteList message;
    message.Write(int32_t{301});
    message.Write(std::string_view("e3e4"));
    const ByteArray longPayload(1500, 0x5a);
    // A short, an empty and a 1500-byte payload in a row. The span refers to the temporary array
    // from Join, which lives until the call to Add has returned; keeping the span in a variable
    // would leave it dangling.
    corpus.Add("data_frames",
               std::span<const uint8_t>(
                   Join({chunking, Frame(VornMsgId::BYTE_DATA, 1, message.GetBytes()),
                         Frame(VornMsgId::BYTE_DATA, 2, {}), Frame(VornMsgId::BYTE_DATA, 3, longPayload)})));
    corpus.Add("ping_pong", std::span<const uint8_t>(
                                Join({chunking, Frame(VornMsgId::PING, 4, Ticks(638'396'640'000'000'000)),
                                      Frame(VornMsgId::PONG, 5, Ticks(638'396'640'000'000'000))})));
    // Eight bytes that read as 42 when the lowest byte comes first.
    ByteArray networkId(8, 0);
    networkId[0] = 42;
    corpus.Add("connect_disconnect",
               std::span<const uint8_t>(
                   Join({chunking, Frame(VornMsgId::CONNECT_RES, 6, networkId),
                         Frame(VornMsgId::DISCONNECT, 7, {}), Frame(VornMsgId::BYTE_DATA, 8, {1})})));
}

void UdpReassembly(const std::filesystem::path& root) {
    Corpus corpus(root, "udp_reassembly");
    // Writes what RawDatagrams reads back: an even first byte, then each packet behind its length.
    // Packets stay in the order given, so the caller decides the order of arrival.
    const auto datagrams = [](const std::vector<std::vector<ByteArray>>& groups) {
        ByteArray all{0};  // even: a run of datagrams
        for (const auto& packets : groups)
            for (const ByteArray& packet : packets) {
                // Low byte first, matching input[0] | input[1] << 8 in the target: a packet of 300
                // bytes is preceded by 0x2c, 0x01. A packet over 65535 bytes would not fit, and
                // the reader would lose its place.
                all.push_back(static_cast<uint8_t>(packet.size()));
                all.push_back(static_cast<uint8_t>(packet.size() >> 8));
                all.insert(all.end(), packet.begin(), packet.end());
            }
        return all;
    };
    const FrameStream small(VornMsgId::BYTE_DATA, 11, ByteArray{1, 2, 3}, false);
    const FrameStream large(VornMsgId::BYTE_DATA, 12, ByteArray(1200, 0x33), false);
    const FrameStream ping(VornMsgId::PING, 13, Ticks(638'396'640'000'000'000), false);
    corpus.Add("unreliable", std::span<const uint8_t>(datagrams({fuzzsupport::CutIntoPackets(small, false),
                                                                 fuzzsupport::CutIntoPackets(ping, false)})));
    // Swapping the ends makes the last packet arrive first and the first one last, so the frame
    // can only be completed at the end of its group.
    auto reliable = fuzzsupport::CutIntoPackets(large, true);
    std::swap(reliable.front(), reliable.back());
    corpus.Add("reliable_reordered",
               std::span<const uint8_t>(datagrams({reliable, fuzzsupport::CutIntoPackets(small, true, 1)})));
    // After the odd first byte, ShuffledFrame takes the second 1 as the reliable flag and the next
    // two bytes as its starting state, 0x4321. The 700 bytes appended below are the payload.
    ByteArray shuffled{1, 1, 0x21, 0x43};  // odd: one frame cut and shuffled, reliable
    shuffled.insert(shuffled.end(), 700, 0x44);
    corpus.Add("shuffled_frame", std::span<const uint8_t>(shuffled));
}

void WebsocketHandshake(const std::filesystem::path& root) {
    Corpus corpus(root, "websocket_handshake");
    // The key comes from a fixed text and not from a random source, so the request does not change
    // because of it from run to run.
    const std::string key = Websockets::HeaderHashKeyCheck("fixed seed key");
    const auto request = Websockets::ConnectionHeader(key, 8080, "localhost");
    corpus.Add("request", uint8_t{0}, std::span<const uint8_t>(request));
    const auto answer = Websockets::ValidateConnectionHeader(request);
    // The client's side takes the text up to the first line feed as the key, so the key goes in
    // front, followed by one. The line ends inside the answer come later and do not affect the
    // split. Without an answer there is no seed.
    if (answer) corpus.Add("answer", uint8_t{1}, key + "\n" + std::string(answer->begin(), answer->end()));
    // The first two bytes are the port, low byte first: 0x1f90 is 8080. The other 17 are halved, 8
    // for the key and 9 for the host, and mapped into the allowed letters, so they are not used
    // literally: k is 107, and 107 % 65 = 42 picks q.
    corpus.Add("round_trip", uint8_t{2},
               Raw("\x90\x1f"
                   "keykeykeyhosthost"));
}

}  // namespace

// Returns 2 for a wrong call, 1 when writing the seeds failed and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds <fuzz folder>\n";
        return 2;
    }
    // The first exception ends the run. Corpora finished before it stay, the one in progress may
    // be incomplete, and the later ones keep their old contents.
    try {
        // The functions find the packaged files through the parent of this path: for /p/fuzz,
        // seeds go to /p/fuzz/corpus and the texts come from /p/resources.
        const std::filesystem::path root = std::filesystem::absolute(argv[1]);
        // Played before the first corpus is emptied, and once for both users, GameJson and Fen.
        const auto games = PlayedGames();
        BinaryRecords(root);
        JsonRecords(root);
        ByteReader(root);
        JsonHelpers(root);
        TextFormat(root);
        LangTable(root);
        PrefStore(root);
        Templates(root);
        GameJson(root, games);
        Fen(root, games);
        FrameCutting(root);
        UdpReassembly(root);
        WebsocketHandshake(root);
        WebBodies(root);
    } catch (const std::exception& e) {
        std::cerr << "make_fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
