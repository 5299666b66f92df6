/*
 * Reads fields from a JSON request body and checks type and size on the way. Read accepts only an
 * object; each getter then gives none alike for a missing, wrongly typed or out-of-range field.
 */
#include "server/web/WebBody.h"

#include "framework/util/TeskValidate.h"

std::optional<WebBody> WebBody::Read(std::string_view body) {
    auto node = TeskJson::TryParse(body);
    if (!node || !node->is_object()) return std::nullopt;
    return WebBody(std::move(*node));
}

std::optional<std::string> WebBody::Text(std::string_view key, size_t maxChars) const {
    auto it = _node.find(std::string(key));
    if (it == _node.end() || !it->is_string()) return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    // A UTF-8 character takes at most four bytes, so with maxChars 10 a text over 40 bytes is
    // refused before its characters are counted.
    if (text.size() > maxChars * 4 || TeskValidate::CharCount(text) > maxChars) return std::nullopt;
    return text;
}

std::optional<std::string> WebBody::FixedText(std::string_view key, size_t chars) const {
    auto text = Text(key, chars);
    if (!text || TeskValidate::CharCount(*text) != chars) return std::nullopt;
    return text;
}

std::optional<int64_t> WebBody::Number(std::string_view key, int64_t min, int64_t max) const {
    auto it = _node.find(std::string(key));
    if (it == _node.end()) return std::nullopt;
    int64_t value = 0;
    // Unsigned comes first because is_number_integer is true for it too; 9223372036854775808 would
    // otherwise turn negative.
    if (it->is_number_unsigned()) {
        uint64_t u = it->get<uint64_t>();
        if (u > uint64_t(INT64_MAX)) return std::nullopt;
        value = int64_t(u);
    } else if (it->is_number_integer()) {
        value = it->get<int64_t>();
    } else {
        return std::nullopt;
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}
