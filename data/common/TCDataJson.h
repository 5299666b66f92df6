#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "framework/json/TeskJson.h"

// Small JSON helpers shared by the player data records.
class TCDataJson {
public:
    TCDataJson() = delete;

    // The member `key` of `node`, or a null node when it is absent (missing,
    // JSON null, or `node` is not an object).
    static const JsonNode& Member(const JsonNode& node, std::string_view key);

    // Calls visit(element) for each element, in order, when `node` is an
    // array; does nothing otherwise.
    template <class Visit>
    static void ForEach(const JsonNode& node, Visit&& visit) {
        if (!node.is_array()) return;
        for (const auto& element : node) visit(element);
    }

    // A JSON array of ToJson() of every element of a list. Elements may be
    // records, (shared) pointers or optionals; null ones are skipped.
    template <class List>
    static JsonNode ListToJson(const List& list) {
        JsonNode array = JsonNode::array();
        for (const auto& element : list) Append(array, element);
        return array;
    }

    // The same over the values of a dictionary, in its enumeration order.
    template <class Dic>
    static JsonNode DicToJson(const Dic& dic) {
        JsonNode array = JsonNode::array();
        for (const auto& entry : dic) Append(array, entry.second);
        return array;
    }

private:
    template <class Record>
    static void Append(JsonNode& array, const Record& record) {
        array.push_back(record.ToJson());
    }
    template <class Record>
    static void Append(JsonNode& array, const std::shared_ptr<Record>& record) {
        if (record) array.push_back(record->ToJson());
    }
    template <class Record>
    static void Append(JsonNode& array, const std::optional<Record>& record) {
        if (record) array.push_back(record->ToJson());
    }
};
