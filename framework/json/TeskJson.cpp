/*
 * Loads, parses, queries and saves JSON while smoothing over differences in how values were
 * written. Text passes a nesting check before the library parser sees it, and parser failures
 * leave as a single exception type. Typed reads go through one path: find the member, turn it into
 * text, parse that text as the wanted type, so 5 and "5" read alike. No state is kept between
 * calls; errno is cleared before file work because the error helper reads it.
 */
#include "framework/json/TeskJson.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "framework/util/TeskParse.h"

namespace {

// Deeper documents are refused: copying and writing a node recurse once per level.
constexpr int kMaxNestingDepth = 512;

// A flat scan, so the check itself cannot exhaust the stack. Brackets inside strings do not count,
// and the escaped flag keeps \" from ending a string early. Only depth is judged here; mismatched
// brackets are left to the parser.
void CheckNestingDepth(std::string_view json) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNestingDepth)
                throw JsonNode::parse_error::create(
                    101, i + 1, "syntax error: nesting deeper than " + std::to_string(kMaxNestingDepth),
                    nullptr);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// Whole values lose their fraction so that integer getters can read them: 3.0 gives "3". The
// 9.2e18 bound keeps the cast inside int64_t, whose maximum is about 9.22e18. Other values take
// the shortest text that reads back the same, such as "0.5".
std::string DoubleText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return std::to_string(static_cast<int64_t>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

[[noreturn]] void ThrowIoError(const std::string& what, const std::filesystem::path& path) {
    // Streams need not set errno, so EIO stands in when it is still 0 and the exception never
    // carries a success code.
    const int err = errno != 0 ? errno : EIO;
    throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

// The getter rule for numbers: absent gives defVal, text that does not parse gives 0.
template <class Number>
Number GetNumber(const JsonNode& node, std::string_view key, Number defVal) {
    const JsonNode* member = TeskJson::Find(node, key);
    if (!member) return defVal;
    const std::string text = TeskJson::TextForm(*member);
    if constexpr (std::is_floating_point_v<Number>)
        return TeskParse::ToReal<Number>(text).value_or(Number(0));
    else
        return TeskParse::ToInteger<Number>(text).value_or(Number(0));
}

}  // namespace

std::optional<JsonNode> TeskJson::ParseFromFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Must come before the ec test, since a missing file can set ec as well.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (ec) throw std::system_error(ec, "cannot read " + path.string());
    // Some systems let a directory be opened as a stream and fail only on reading, so it is
    // refused here by name.
    if (status.type() == std::filesystem::file_type::directory)
        throw std::system_error(std::make_error_code(std::errc::is_a_directory),
                                "cannot read " + path.string());

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowIoError("cannot open", path);
    std::ostringstream text;
    // An empty file inserts nothing and sets failbit on text, not on in; Parse then throws
    // parse_error for the empty text.
    text << in.rdbuf();
    if (in.bad()) ThrowIoError("cannot read", path);
    return Parse(text.view());
}

JsonNode TeskJson::Parse(std::string_view json) {
    CheckNestingDepth(json);
    try {
        return JsonNode::parse(json.begin(), json.end());
    } catch (const JsonNode::parse_error&) {
        // Rethrown unchanged to keep its byte position; without this handler the broader one below
        // would catch it and report position 0.
        throw;
    } catch (const JsonNode::exception& error) {
        // The parser reports a number too large for a double (1e999) as
        // out_of_range; to callers every unreadable text is a parse error.
        throw JsonNode::parse_error::create(101, 0, error.what(), nullptr);
    }
}

std::optional<JsonNode> TeskJson::TryParse(std::string_view json) {
    try {
        return Parse(json);
    } catch (const JsonNode::parse_error&) {
        // Catching this one type is enough for malformed text because Parse converts the library's
        // other exceptions to it.
        return std::nullopt;
    }
}

void TeskJson::SaveToFile(const std::filesystem::path& path, std::string_view data) {
    std::filesystem::path temp = path;
    // The temporary name stays in the target's directory, so the rename does not cross file
    // systems; the random suffix keeps parallel saves from sharing a file.
    temp += ".tmp" + std::to_string(std::random_device{}());
    {
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) ThrowIoError("cannot create", temp);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Flushed before the check, because a full disk may show up only when buffered data is
        // written out.
        out.flush();
        if (!out) {
            std::error_code ignored;
            out.close();
            std::filesystem::remove(temp, ignored);
            ThrowIoError("cannot write", temp);
        }
    }
    // The stream was closed at the end of the block above; some systems refuse to rename an open
    // file.
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::system_error(ec, "cannot replace " + path.string());
    }
}

std::string TeskJson::ToText(const JsonNode& node) {
    return node.dump(-1, ' ', false, JsonNode::error_handler_t::replace);
}

JsonNode TeskJson::FromFloat(float value) {
    // NaN and infinities have no JSON number form; they stay in the node as doubles and are
    // written as null.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    double widened = 0.0;
    std::from_chars(buffer, result.ptr, widened);
    return widened;
}

const JsonNode* TeskJson::Find(const JsonNode& node, std::string_view key) {
    if (!node.is_object()) return nullptr;
    const auto it = node.find(key);
    if (it == node.end() || it->is_null()) return nullptr;
    // Points into node, so it is valid only while node lives and the member is not moved or
    // removed.
    return &*it;
}

std::string TeskJson::TextForm(const JsonNode& value) {
    switch (value.type()) {
        case JsonNode::value_t::string:
            return value.get_ref<const std::string&>();
        case JsonNode::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        // Kept apart from the signed case so that values above the int64_t maximum, such as
        // 18446744073709551615, keep their digits.
        case JsonNode::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        case JsonNode::value_t::number_float:
            return DoubleText(value.get<double>());
        case JsonNode::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case JsonNode::value_t::null:
        case JsonNode::value_t::discarded:
            return "";
        default:
            return ToText(value);
    }
}

std::string TeskJson::GetString(const JsonNode& node, std::string_view key, const std::string& defVal) {
    const JsonNode* member = Find(node, key);
    return member ? TextForm(*member) : defVal;
}

int32_t TeskJson::GetInt(const JsonNode& node, std::string_view key, int32_t defVal) {
    // The type of defVal selects the parser in GetNumber, here and in the getters below.
    return GetNumber(node, key, defVal);
}

uint32_t TeskJson::GetUInt(const JsonNode& node, std::string_view key, uint32_t defVal) {
    return GetNumber(node, key, defVal);
}

float TeskJson::GetFloat(const JsonNode& node, std::string_view key, float defVal) {
    return GetNumber(node, key, defVal);
}

double TeskJson::GetDouble(const JsonNode& node, std::string_view key, double defVal) {
    return GetNumber(node, key, defVal);
}

int64_t TeskJson::GetLong(const JsonNode& node, std::string_view key, int64_t defVal) {
    return GetNumber(node, key, defVal);
}

void TeskJson::SaveBoolInt(JsonNode& node, std::string_view key, bool val) {
    // Replaces an existing member. An array or a plain value as node makes the library throw
    // type_error.
    node[std::string(key)] = val ? "1" : "0";
}

bool TeskJson::GetBoolInt(const JsonNode& node, std::string_view key) {
    // A JSON true has the text "true", which is no integer, so it reads as false; 1, "1" and 2
    // read as true.
    return GetInt(node, key, 0) != 0;
}

bool TeskJson::GetIfFound(const JsonNode& node, std::string_view key, int32_t& val) {
    // Cleared first so that both failure exits leave 0. Unlike GetInt, the result tells a stored 0
    // from unreadable text.
    val = 0;
    const JsonNode* member = Find(node, key);
    if (!member) return false;
    const auto parsed = TeskParse::ToInt32(TextForm(*member));
    if (!parsed) return false;
    val = *parsed;
    return true;
}
