#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/json/TeskJsonContext.h"
#include "framework/json/TeskJsonFwd.h"

// Base of records that convert to and from JSON.
class TeskJsonSerial {
public:
    virtual ~TeskJsonSerial() = default;

    // The record's key in a dictionary.
    virtual uint32_t GetId() const { return 0; }

    virtual JsonNode ToJson() const = 0;

    // Fills the record from `node`. `additional` is an optional context for
    // resolving references (see TeskJsonContext); it may be nullptr. Returns
    // true when the record is valid and is to be kept.
    virtual bool FromJson(const JsonNode& node, const TeskJsonContext* additional) = 0;

    // Collection helpers, defined in TeskJsonSerialLists.h (include it where
    // they are used). Elements (list entries, dictionary values) may be
    // records held by value, or by std::shared_ptr / std::unique_ptr; reading
    // needs records constructible without arguments. ListToJson and DicToJson
    // also accept raw pointers and skip null entries.

    // A JSON array of ToJson() of every element, in list order.
    template <class List>
    static JsonNode ListToJson(const List& datas);

    // Clears `datas`; when `node` is an array, reads one record per element
    // and appends those whose FromJson returns true.
    template <class Elem, class Alloc>
    static void JsonToList(const JsonNode& node, const TeskJsonContext* additionData,
                           std::vector<Elem, Alloc>& datas);

    // A JSON array of ToJson() of every value of `dataDic`, in its enumeration order.
    template <class Dic>
    static JsonNode DicToJson(const Dic& dataDic);

    // Clears `dataDic`; when `node` is an array, reads one record per element
    // and stores those whose FromJson returns true under GetId(); a later
    // record with the same id replaces the earlier one.
    template <class Dic>
    static void JsonToDic(const JsonNode& node, const TeskJsonContext* additionData, Dic& dataDic);

private:
    template <class Elem>
    struct Holder;

    template <class Elem>
    static void AppendJson(JsonNode& array, const Elem& elem);
    // Reads one record; returns true (and fills `out`) when FromJson accepts it.
    template <class Elem>
    static bool ReadOne(const JsonNode& element, const TeskJsonContext* additionData, Elem& out);
    template <class Elem>
    static uint32_t IdOf(Elem& elem);
};
