#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/json/TeskJson.h"
#include "framework/json/TeskJsonContext.h"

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

    // Collection helpers. Elements (list entries, dictionary values) may be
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
    struct Holder {
        using Record = Elem;
        static Elem Make() { return Elem(); }
        static const Record* Get(const Elem& e) { return &e; }
        static Record& Ref(Elem& e) { return e; }
    };
    template <class R>
    struct Holder<std::shared_ptr<R>> {
        using Record = R;
        static std::shared_ptr<R> Make() { return std::make_shared<R>(); }
        static const R* Get(const std::shared_ptr<R>& e) { return e.get(); }
        static R& Ref(std::shared_ptr<R>& e) { return *e; }
    };
    template <class R, class D>
    struct Holder<std::unique_ptr<R, D>> {
        using Record = R;
        static std::unique_ptr<R, D> Make() { return std::unique_ptr<R, D>(new R()); }
        static const R* Get(const std::unique_ptr<R, D>& e) { return e.get(); }
        static R& Ref(std::unique_ptr<R, D>& e) { return *e; }
    };
    template <class R>
    struct Holder<R*> {
        using Record = R;
        static const R* Get(R* e) { return e; }
    };

    template <class Elem>
    static void AppendJson(JsonNode& array, const Elem& elem) {
        using H = Holder<std::remove_cv_t<Elem>>;
        static_assert(std::is_base_of_v<TeskJsonSerial, std::remove_cv_t<typename H::Record>>,
                      "elements must derive from TeskJsonSerial");
        if (const auto* record = H::Get(elem)) array.push_back(record->ToJson());
    }

    // Reads one record; returns true (and fills `out`) when FromJson accepts it.
    template <class Elem>
    static bool ReadOne(const JsonNode& element, const TeskJsonContext* additionData, Elem& out) {
        using H = Holder<Elem>;
        static_assert(std::is_base_of_v<TeskJsonSerial, typename H::Record>,
                      "elements must derive from TeskJsonSerial");
        static_assert(std::is_default_constructible_v<typename H::Record>,
                      "records read from JSON must be constructible without arguments");
        out = H::Make();
        return H::Ref(out).FromJson(element, additionData);
    }

    template <class Elem>
    static uint32_t IdOf(Elem& elem) {
        return Holder<Elem>::Ref(elem).GetId();
    }
};

template <class List>
JsonNode TeskJsonSerial::ListToJson(const List& datas) {
    JsonNode array = JsonNode::array();
    for (const auto& elem : datas) AppendJson(array, elem);
    return array;
}

template <class Elem, class Alloc>
void TeskJsonSerial::JsonToList(const JsonNode& node, const TeskJsonContext* additionData,
                                std::vector<Elem, Alloc>& datas) {
    datas.clear();
    if (!node.is_array()) return;
    for (const auto& element : node) {
        Elem record;
        if (ReadOne(element, additionData, record)) datas.push_back(std::move(record));
    }
}

template <class Dic>
JsonNode TeskJsonSerial::DicToJson(const Dic& dataDic) {
    JsonNode array = JsonNode::array();
    for (const auto& entry : dataDic) AppendJson(array, entry.second);
    return array;
}

template <class Dic>
void TeskJsonSerial::JsonToDic(const JsonNode& node, const TeskJsonContext* additionData, Dic& dataDic) {
    static_assert(std::is_convertible_v<uint32_t, typename Dic::key_type>,
                  "dictionaries are keyed by uint32");
    dataDic.clear();
    if (!node.is_array()) return;
    for (const auto& element : node) {
        typename Dic::mapped_type record;
        if (!ReadOne(element, additionData, record)) continue;
        const uint32_t id = IdOf(record);
        dataDic.insert_or_assign(id, std::move(record));
    }
}
