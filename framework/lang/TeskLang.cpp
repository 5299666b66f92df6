/*
 * Holds the current language's table of string ids and texts and answers lookups in it.
 * LoadLanguageResource gets the JSON text from the installed source, or from the resource folder
 * when none is set, and hands it to LoadLanguage, which rebuilds the table. Lookups by TeskSid
 * first map the number to a string id through a fixed list, then use the same table. State is
 * shared by the static methods without a lock, so calls must stay on one thread.
 */
#include "framework/lang/TeskLang.h"

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "framework/json/TeskJson.h"
#include "framework/log/TeskLog.h"

namespace {

struct LangState {
    std::unordered_map<std::string, std::string> _sidDic{{"", ""}};
    TeskLang::ResourceSource _resourceSource;
    std::filesystem::path _resourceDir = "resources";
};

// A function-local static is built on first use, so calls made during other files' static
// initialization still find a constructed state.
LangState& State() {
    static LangState state;
    return state;
}

// Searched linearly by SidToStrId. The array size is written out, so adding a row means raising
// the count too, or the initializer does not compile.
constexpr std::array<std::pair<TeskSid, std::string_view>, 25> kSidStrIds{{
    {TeskSid::Error, "SID_ERROR"},
    {TeskSid::NameInv, "SID_NAME_INV"},
    {TeskSid::NameTooLong, "SID_NAME_TOO_LONG"},
    {TeskSid::NameUsed, "SID_NAME_USED"},
    {TeskSid::LoginFail, "SID_LOGIN_FAIL"},
    {TeskSid::LoginTooFast, "SID_LOGIN_TOO_FAST"},
    {TeskSid::LoginAlready, "SID_LOGIN_ALREADY"},
    {TeskSid::LoginBanned, "SID_LOGIN_BANNED"},
    {TeskSid::MatchingFail, "SID_MATCHING_FAIL"},
    {TeskSid::MatchStarted, "SID_MATCH_STARTED"},
    {TeskSid::MatchEnd, "SID_MATCH_END"},
    {TeskSid::JoinRoomFail, "SID_JOIN_ROOM_FAIL"},
    {TeskSid::RoomFull, "SID_ROOM_FULL"},
    {TeskSid::RoomProhibit, "SID_ROOM_PROHIBIT"},
    {TeskSid::RoomCondNotMet, "SID_ROOM_COND_NOT_MET"},
    {TeskSid::PyerJoin, "SID_PYER_JOIN"},
    {TeskSid::PyerHasLeft, "SID_PYER_HAS_LEFT"},
    {TeskSid::PyerCancel, "SID_PYER_CANCEL"},
    {TeskSid::PyerDecline, "SID_PYER_DECLINE"},
    {TeskSid::CoinNotEnough, "SID_COIN_NOT_ENOUGH"},
    {TeskSid::InviteError, "SID_INVITE_ERR"},
    {TeskSid::InviteBusy, "SID_INVITE_BUSY"},
    {TeskSid::InviteOffline, "SID_INVITE_OFFLINE"},
    {TeskSid::WordNotAllow, "SID_WORD_NOT_ALLOW"},
    {TeskSid::PwWrong, "SID_PW_WRONG"},
}};

// The position is the LangIndex value, so the order must match that enum: "th" at position 1 is
// LangIndex::th.
constexpr std::array<std::string_view, 2> kLangCodes{"en", "th"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower has undefined behavior for negative char values, hence the cast. The comparison
        // is byte by byte, which suits the ASCII codes in kLangCodes.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload makes a missing path a plain "no file" instead of an exception, and
    // directories are refused as well.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// Reads `<dir>/<path>.json`, or `<dir>/<path>` when the path already names a file.
std::optional<std::string> ReadResourceFile(std::string_view resourcePath) {
    // The suffix is appended, not swapped for an existing extension: "Lang/en" is tried as
    // "Lang/en.json" first and then as "Lang/en".
    const std::filesystem::path base = State()._resourceDir / std::filesystem::path(resourcePath);
    if (auto text = ReadFile(std::filesystem::path(base) += ".json")) return text;
    return ReadFile(base);
}

}  // namespace

bool TeskLang::LoadLanguage(std::string_view langJson) {
    auto& dic = State()._sidDic;
    // Emptied before parsing so that ids missing from the new language do not keep the previous
    // language's text.
    dic.clear();
    dic.emplace("", "");
    const auto node = TeskJson::TryParse(langJson);
    if (!node || !node->is_object()) {
        TeskLog::Log(LogLevel::Error, "[TeskLang]\tthe language table is not a JSON object");
        return false;
    }
    for (const auto& [key, value] : node->items()) {
        if (key.empty()) continue;  // the empty id always stays ""
        dic[key] = TeskJson::TextForm(value);
    }
    return true;
}

bool TeskLang::LoadLanguageResource(std::string_view lang) {
    const std::string path = "Lang/" + std::string(lang);
    const auto& source = State()._resourceSource;
    // An installed source is used alone: when it returns none, the folder is not tried.
    const auto text = source ? source(path) : ReadResourceFile(path);
    if (!text) {
        TeskLog::Log(LogLevel::Error, "[TeskLang]\tno language resource " + path);
        return false;
    }
    // From here on the old table is lost, even if the resource turns out not to be a JSON object.
    return LoadLanguage(*text);
}

// Returns a copy, so the text stays valid after another language is loaded.
std::string TeskLang::Translate(std::string_view strId) {
    const auto& dic = State()._sidDic;
    const auto found = dic.find(std::string(strId));
    return found == dic.end() ? std::string() : found->second;
}

std::string TeskLang::Translate(TeskSid sid) {
    return Translate(SidToStrId(sid));
}

std::string_view TeskLang::SidToStrId(TeskSid sid) {
    for (const auto& [member, strId] : kSidStrIds) {
        if (member == sid) return strId;
    }
    return "";
}

int32_t TeskLang::GetLangIndex(std::string_view lang) {
    for (size_t i = 0; i < kLangCodes.size(); ++i) {
        if (EqualsIgnoreCase(lang, kLangCodes[i])) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(LangIndex::en);
}

std::string TeskLang::GetLang(int32_t ind) {
    // The sign is tested before the cast, because a negative index would become a huge size_t. An
    // index of 2 is past the list and yields "2".
    if (ind >= 0 && static_cast<size_t>(ind) < kLangCodes.size()) return std::string(kLangCodes[ind]);
    return std::to_string(ind);
}

// Passing an empty function restores the folder reader. The table itself changes only at the next
// load.
void TeskLang::SetResourceSource(ResourceSource source) {
    State()._resourceSource = std::move(source);
}

void TeskLang::SetResourceDir(const std::filesystem::path& dir) {
    State()._resourceDir = dir;
}
